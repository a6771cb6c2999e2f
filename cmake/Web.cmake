# The browser build: the same game and backend, with the browser's shell (src/platform/web/) in
# place of the desktop's, against the libraries scripts/web-libs.sh builds into QUEN_WEB_PREFIX.
# scripts/web.sh configures it with emscripten's toolchain and the prefix as CMAKE_PREFIX_PATH and
# CMAKE_FIND_ROOT_PATH (nlohmann_json is found there too), and packs the page around it.
set(QUEN_WEB_PREFIX "" CACHE PATH "Prefix holding the web build's libraries (scripts/web-libs.sh)")
if(NOT QUEN_WEB_PREFIX)
  message(FATAL_ERROR "QUEN_WEB_PREFIX is not set: build the web game with scripts/web.sh")
endif()

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

# Emscripten's own include path carries SDL 1 headers of the same names: the prefix's come first.
include_directories(BEFORE "${QUEN_WEB_PREFIX}/include/SDL2" "${QUEN_WEB_PREFIX}/include")

file(GLOB_RECURSE SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
list(FILTER SDL_SOURCES EXCLUDE REGEX "/platform/sdl/desktop/")
file(GLOB WEB_SHELL_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(quen_sdl OBJECT ${SDL_SOURCES} ${WEB_SHELL_SOURCES})
# The static SDL2_ttf names freetype and harfbuzz but not what freetype needs for the colour emoji.
target_link_libraries(quen_sdl PUBLIC quen_platform
  SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static
  "${QUEN_WEB_PREFIX}/lib/libfreetype.a" "${QUEN_WEB_PREFIX}/lib/libharfbuzz.a"
  "${QUEN_WEB_PREFIX}/lib/libpng16.a" "${QUEN_WEB_PREFIX}/lib/libz.a")

add_executable(quen src/Programs/main.cpp src/Programs/main_save.cpp)
target_link_libraries(quen PRIVATE quen_game quen_platform quen_sdl)
target_compile_definitions(quen PRIVATE QUEN_DEFAULT_ASSETS="/assets" QUEN_VERSION="${PROJECT_VERSION}")
# SDL's web audio calls these library functions; CMake would mangle the `$` of their names, so the
# setting comes from a response file.
set(WEB_FUNCS_FILE "${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.rsp")
file(WRITE "${WEB_FUNCS_FILE}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(quen PRIVATE "@${WEB_FUNCS_FILE}"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency]
  -sEXPORTED_FUNCTIONS=[_main,_quen_pause_audio,_quen_back,_quen_file_chosen]
  # SDL's renderer draws with no WebGL extension; turning on every one the browser offers, one call
  # to the GPU process each, took about 50 ms of the start's first task.
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sMINIFY_HTML=0 -sENVIRONMENT=web)

# The bare page bench/web_bench.sh measures the game's first frame against.
add_executable(web_bare EXCLUDE_FROM_ALL bench/web_bare.cpp)
target_link_libraries(web_bare PRIVATE SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static
  "${QUEN_WEB_PREFIX}/lib/libfreetype.a" "${QUEN_WEB_PREFIX}/lib/libharfbuzz.a"
  "${QUEN_WEB_PREFIX}/lib/libpng16.a" "${QUEN_WEB_PREFIX}/lib/libz.a")
target_link_options(web_bare PRIVATE -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web)
