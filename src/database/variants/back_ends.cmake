# The two definitions of the direct back end. Whatever links orvo_database links one of them too.
add_library(orvo_without_mysql OBJECT database/variants/without_mysql.cpp)
target_link_libraries(orvo_without_mysql PUBLIC orvo_database)

if(WIN32)
    # Debian has no client library for Windows, so it is built here, once, from Debian's source,
    # and linked into the variants with all that it needs but the system's own libraries.
    include(ExternalProject)
    set(client_library ${PROJECT_BINARY_DIR}/client-library)
    set(client_build ${client_library}/build)
    set(mysql_libraries ${client_build}/libmariadb/libmariadbclient.a
        ${client_build}/external/zlib/libzlib.a)
    ExternalProject_Add(client_library
        PREFIX ${client_library}
        SOURCE_DIR ${client_library}/source
        BINARY_DIR ${client_build}
        DOWNLOAD_COMMAND ${PROJECT_SOURCE_DIR}/scripts/client-library-source <SOURCE_DIR>
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw32.cmake
            -DCMAKE_BUILD_TYPE=Release -DWITH_SSL=OFF -DWITH_CURL=OFF -DWITH_UNIT_TESTS=OFF
            -DWITH_EXTERNAL_ZLIB=OFF
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target mariadbclient zlib
        BUILD_BYPRODUCTS ${mysql_libraries}
        INSTALL_COMMAND ""
        LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
    set(mysql_headers ${client_library}/source/include ${client_build}/include)
    list(APPEND mysql_libraries ws2_32 secur32 shlwapi crypt32)
else()
    find_path(MYSQL_INCLUDE_DIR mysql.h PATH_SUFFIXES mariadb mysql)
    find_library(MYSQL_LIBRARY NAMES mariadb mysqlclient mysql PATH_SUFFIXES mariadb mysql)
    if(MYSQL_INCLUDE_DIR AND MYSQL_LIBRARY)
        set(mysql_headers ${MYSQL_INCLUDE_DIR})
        set(mysql_libraries ${MYSQL_LIBRARY})
    elseif(ORVO_EVERYTHING)
        message(FATAL_ERROR "No 32-bit MySQL client library was found. Debian's is libmariadb-dev:i386.")
    else()
        return()
    endif()
endif()

set(HAS_MYSQL ON)
add_library(orvo_with_mysql OBJECT database/variants/with_mysql.cpp)
target_include_directories(orvo_with_mysql SYSTEM PRIVATE ${mysql_headers})
target_link_libraries(orvo_with_mysql PUBLIC orvo_database ${mysql_libraries})
if(WIN32)
    add_dependencies(orvo_with_mysql client_library)
    target_compile_definitions(orvo_with_mysql PRIVATE ORVO_HOLDS_CLIENT_LIBRARY)
endif()
