if(ZEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Pools hand out items one allocation each, so the sanitizers see every item's life.
  add_compile_definitions(ZEL_POOL_DIRECT=1)
endif()
