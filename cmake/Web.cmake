# The browser build: the same engine and game, compiled by emscripten to WebAssembly + WebGL2,
# with the platform backends of src/engine/platform/web/ in place of the desktop ones. Included
# from CMakeLists.txt when the toolchain is emscripten's; `make web` configures it (see Makefile).
#
# Inputs:
#   BOCCE_WEB_DEPS_PREFIX   the libraries built by scripts/build-web-deps.sh (SDL2, SDL2_mixer,
#                           Bullet, FreeType, libogg, libvorbis as static .a files)
#   BOCCE_NATIVE_BUILD_DIR  a desktop build folder: its generated assets (sounds, textures, map
#                           pictures drawn by the desktop game) and icons are what the site ships
# Output: ${CMAKE_BINARY_DIR}/site/ (index.html, bocce.js, bocce.wasm, the data packages, the
# manifest, the service worker, icons).

set(BOCCE_WEB_DEPS_PREFIX "" CACHE PATH "The prefix scripts/build-web-deps.sh printed")
set(BOCCE_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH "A desktop build folder with generated assets")
if(NOT EXISTS "${BOCCE_WEB_DEPS_PREFIX}/versions.txt")
  message(FATAL_ERROR "BOCCE_WEB_DEPS_PREFIX must name the prefix of scripts/build-web-deps.sh")
endif()
if(NOT EXISTS "${BOCCE_NATIVE_BUILD_DIR}/generated-assets/MapPictures.stamp")
  message(FATAL_ERROR "${BOCCE_NATIVE_BUILD_DIR} has no generated assets: build the desktop game first")
endif()

set(BOCCE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wformat=2 -Wno-deprecated-experimental-coroutine)
# JavaScript-based exceptions: the only kind this toolchain has.
# -O2: -O3 makes the wasm larger for no speed a match shows.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only libraries come from the machine's own packages, seen through a folder of links so
# that the rest of /usr/include (glibc's headers) stays out of the wasm build.
set(BOCCE_WEB_SYSINC ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${BOCCE_WEB_SYSINC})
foreach(dir glm nlohmann fast_float stb)
  if(EXISTS /usr/include/${dir})
    file(CREATE_LINK /usr/include/${dir} ${BOCCE_WEB_SYSINC}/${dir} SYMBOLIC)
  endif()
endforeach()

set(P ${BOCCE_WEB_DEPS_PREFIX})
add_library(bocce_web_deps INTERFACE)
target_include_directories(bocce_web_deps SYSTEM INTERFACE ${P}/include ${P}/include/SDL2 ${P}/include/bullet
                           ${P}/include/freetype2 ${BOCCE_WEB_SYSINC})
target_link_libraries(bocce_web_deps INTERFACE
  ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a
  ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a
  ${P}/lib/libfreetype.a ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a ${P}/lib/libenet.a)

# The desktop backends (the GL loader and window, libcurl, /proc's memory figures, the machine's
# interfaces, the loop of frames, the data folder's sync) give way to those of the web folder.
file(GLOB_RECURSE BOCCE_ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
foreach(desktop_only
        render/Window.cpp services/CurlHttpClient.cpp services/HttpClient.cpp core/ProcessMemory.cpp
        net/NetInterfaces.cpp core/FrameLoop.cpp core/DataFolderSync.cpp core/PageConsole.cpp
        core/ResourcePackages.cpp)
  list(REMOVE_ITEM BOCCE_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/src/engine/${desktop_only})
endforeach()
add_library(bocce_engine STATIC ${BOCCE_ENGINE_SOURCES})
# platform/web/include stands in for the desktop's GL loader header (see epoxy/gl.h there).
target_include_directories(bocce_engine PUBLIC src src/engine/platform/web/include)
target_compile_options(bocce_engine PRIVATE ${BOCCE_WARNINGS})
# The assets live in the virtual file system at these paths (see the data packages below).
target_compile_definitions(bocce_engine PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
                           BOCCE_SOURCE_ASSETS_DIR="/assets" BOCCE_GENERATED_ASSETS_DIR="/assets-generated")
target_link_libraries(bocce_engine PUBLIC bocce_web_deps)
# The same float trigonometry as the desktop's, so that replays cross between the two builds.
include(${CMAKE_SOURCE_DIR}/cmake/FloatTrig.cmake)
bocce_use_float_trig(bocce_engine)

file(GLOB_RECURSE BOCCE_GAME_SOURCES CONFIGURE_DEPENDS
  src/services/*.cpp src/economy/*.cpp src/net/*.cpp src/match/*.cpp src/scenes/*.cpp src/app/*.cpp)
list(FILTER BOCCE_GAME_SOURCES EXCLUDE REGEX ".*/src/app/main\\.cpp$")
add_library(bocce_game STATIC ${BOCCE_GAME_SOURCES})
target_compile_options(bocce_game PRIVATE ${BOCCE_WARNINGS})
target_link_libraries(bocce_game PUBLIC bocce_engine)
target_compile_definitions(bocce_game PUBLIC BOCCE_VERSION="${PROJECT_VERSION}")

set(BOCCE_WEB_DIR ${CMAKE_SOURCE_DIR}/src/engine/platform/web)
set(BOCCE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${BOCCE_SITE_DIR})

add_executable(bocce src/app/main.cpp)
target_compile_options(bocce PRIVATE ${BOCCE_WARNINGS})
target_link_libraries(bocce PRIVATE bocce_game)
set_target_properties(bocce PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${BOCCE_SITE_DIR})
# No threads (they would need cross-origin isolation and a worker pool), no ASYNCIFY (the frame is
# a callback), WebGL2 only, the data folder on IndexedDB (read back before main runs: page/pre.js).
# SDL 2.26 calls these JavaScript helpers; a file keeps their '$' away from the shell.
set(BOCCE_WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/library-funcs.json)
file(WRITE ${BOCCE_WEB_LIBRARY_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(bocce PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sENVIRONMENT=web,node
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${BOCCE_WEB_LIBRARY_FUNCS}
  --pre-js ${BOCCE_WEB_DIR}/page/pre.js)
set_property(TARGET bocce APPEND PROPERTY LINK_DEPENDS ${BOCCE_WEB_DIR}/page/pre.js)

# The data packages: what the first screen needs in one (texts, textures, effects, voices, the
# menu's music and the font), the music of each kind of map in one of its own, fetched by the page
# when that music is first asked for.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BOCCE_GEN ${BOCCE_NATIVE_BUILD_DIR}/generated-assets)
set(BOCCE_SITE_SCRIPT ${CMAKE_SOURCE_DIR}/tools/web/make_site.py)
add_custom_command(
  OUTPUT ${BOCCE_SITE_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${Python3_EXECUTABLE} ${BOCCE_SITE_SCRIPT}
          --site ${BOCCE_SITE_DIR} --source-assets ${CMAKE_SOURCE_DIR}/assets --generated-assets ${BOCCE_GEN}
          --icons ${BOCCE_NATIVE_BUILD_DIR}/generated-icons --page ${BOCCE_WEB_DIR}/page
          --version ${PROJECT_VERSION} --stamp ${BOCCE_SITE_DIR}/site.stamp
  DEPENDS ${BOCCE_SITE_SCRIPT} bocce ${BOCCE_GEN}/MapPictures.stamp ${BOCCE_GEN}/Sounds.stamp
          ${BOCCE_WEB_DIR}/page/index.html ${BOCCE_WEB_DIR}/page/page.js ${BOCCE_WEB_DIR}/page/sw.js
  COMMENT "Laying out the site")
add_custom_target(bocce_site ALL DEPENDS ${BOCCE_SITE_DIR}/site.stamp)
