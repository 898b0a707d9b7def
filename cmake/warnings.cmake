# One interface target carries the warning flags and the floating-point rules for all code.
add_library(zel_warnings INTERFACE)
target_compile_options(zel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2
  -Wno-missing-field-initializers)
if(ZEL_WERROR)
  target_compile_options(zel_warnings INTERFACE -Werror)
endif()

# No fused multiply-add anywhere: it changes the last bits of geometry results.
add_compile_options(-ffp-contract=off)
