set(ZEL_GENERATE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/grid_snap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/growth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/duplicates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_stages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surface_scan.cpp)
