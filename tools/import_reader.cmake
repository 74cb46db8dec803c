# import's reader: fortune files, gzip and every encoding iconv knows, read
# as streams into a collection. Its own library, so that the fuzz target
# builds it with the store's floors alone.
find_package(ZLIB REQUIRED)
add_library(import_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/fortune.cpp ${CMAKE_CURRENT_LIST_DIR}/import_reader.cpp)
target_include_directories(import_reader PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(import_reader PUBLIC quote platform_kernel PRIVATE ZLIB::ZLIB)
