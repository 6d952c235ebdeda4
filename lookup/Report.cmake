# The multi-select lookup dialog and the caller-query lookup dialog.
add_library(fin081_lookup_multi STATIC C_PesquisaGlobal5Report.cpp C_PesquisaGlobal.cpp)
target_link_libraries(fin081_lookup_multi PUBLIC fin081_windows PRIVATE fin081_warnings)
target_include_directories(fin081_lookup_multi PUBLIC $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/layers/fin081_lookup>)
