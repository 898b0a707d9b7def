set(ZEL_GENERATE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/strand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/growth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/duplicates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/duplicate_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_rays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surface_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generate_hair.cpp)
