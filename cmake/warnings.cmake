# One interface target carries the warning flags for all code; the floating-point rules are in
# floating_point.cmake.
add_library(zel_warnings INTERFACE)
target_compile_options(zel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2
  -Wno-missing-field-initializers)
if(ZEL_WERROR)
  target_compile_options(zel_warnings INTERFACE -Werror)
endif()
