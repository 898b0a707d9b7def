# The floating-point rules of the build, all here. The plug-in's geometry is float at rest and
# double in flight, with every float store written out, and the tests compare it bit for bit
# with references; each flag keeps the compiler from changing those bits.

# Release builds at -O2, not -O3: the level at which the geometry is checked against its
# references.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

# No fused multiply-add anywhere: it skips the rounding of the product and changes last bits.
add_compile_options(-ffp-contract=off)

# The plug-in without GCC's SLP vectoriser: GCC 12 at -O2 drops the float store of a cross
# product's components before squaring them for the length, so that about half of all unit cross
# products differ in the last bit from the source (-O0, clang and -O2 with this flag agree).
# tests/plugin/geometry/stored_reference_test.cpp catches a compiler that drops such a store.
# An interface target, so that every user of the plug-in's geometry (the plug-in's layers, and the
# tests and benchmarks that instantiate its templates and inline functions) compiles with it.
add_library(zel_floating_point INTERFACE)
target_compile_options(zel_floating_point INTERFACE -fno-tree-slp-vectorize)
