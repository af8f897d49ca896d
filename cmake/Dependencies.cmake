# Every library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)  # SSL: the tests' loopback TLS server
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(OpenAL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)

add_library(bw_deps INTERFACE)
target_include_directories(bw_deps INTERFACE /usr/include/stb ${OPENAL_INCLUDE_DIR})
target_link_libraries(bw_deps INTERFACE
  SDL2::SDL2 CURL::libcurl OpenSSL::Crypto glm::glm nlohmann_json::nlohmann_json fmt::fmt
  SQLite::SQLite3 Freetype::Freetype Fontconfig::Fontconfig ${OPENAL_LIBRARY}
  PkgConfig::BULLET PkgConfig::PCRE2 PkgConfig::EPOXY Threads::Threads)
