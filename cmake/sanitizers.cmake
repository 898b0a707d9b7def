if(ZEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Pools hand out items one allocation each, so the sanitizers see every item's life.
  add_compile_definitions(ZEL_POOL_DIRECT=1)
endif()

if(ZEL_SANITIZE_THREAD)
  # ThreadSanitizer, for the work that runs on worker threads; it cannot be combined with the
  # address sanitizer above.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
