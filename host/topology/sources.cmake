set(ZEL_TOPOLOGY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_topology.cpp)
