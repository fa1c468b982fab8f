# backends.cmake - the optional back-ends of platform/display, found at configure time: the
# terminal display (ncursesw) and the desktop display (SDL2, SDL2_ttf, libpng and a monospace
# TrueType font). A back-end whose libraries are missing is skipped with a message.
#
# Each back-end is an object library (position-independent, linked with its own libraries)
# built into a module next to the programs, which platform_display loads when a run chooses
# that display. The module takes the runtime's symbols from the program that loads it, so it
# links none of the runtime's libraries itself; tests of a back-end's parts link its objects.
find_package(PkgConfig)
set(display_dir ${CMAKE_SOURCE_DIR}/platform/display)

# velmora_display_objects(NAME SOURCES...): a back-end's objects.
function(velmora_display_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

if(PkgConfig_FOUND)
  pkg_check_modules(NCURSESW IMPORTED_TARGET ncursesw)
endif()
if(NCURSESW_FOUND)
  file(GLOB terminal_sources CONFIGURE_DEPENDS ${display_dir}/terminal/*.cpp)
  velmora_display_objects(display_terminal ${terminal_sources})
  target_link_libraries(display_terminal PUBLIC PkgConfig::NCURSESW)
  target_compile_definitions(display_terminal PUBLIC VELMORA_HAVE_NCURSES)
  velmora_module(velmora-display-terminal display_terminal)
  target_compile_definitions(platform_display PRIVATE VELMORA_HAVE_NCURSES)
  set(VELMORA_HAVE_NCURSES ON)
else()
  message(STATUS "display: ncursesw not found, the TERMINAL display is skipped")
endif()

if(PkgConfig_FOUND)
  pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_TTF IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(PNG IMPORTED_TARGET libpng)
endif()
# The packaged monospace font the SDL display draws with (fonts-dejavu-core).
find_file(VELMORA_MONO_FONT DejaVuSansMono.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
  NO_DEFAULT_PATH)
if(SDL2_FOUND AND SDL2_TTF_FOUND AND PNG_FOUND AND VELMORA_MONO_FONT)
  # PNG files, also read by the picture tests.
  velmora_display_objects(display_png ${display_dir}/sdl/png_file.cpp)
  target_link_libraries(display_png PUBLIC PkgConfig::PNG)
  file(GLOB sdl_sources CONFIGURE_DEPENDS ${display_dir}/sdl/sdl_*.cpp)
  velmora_display_objects(display_sdl ${sdl_sources})
  target_link_libraries(display_sdl PUBLIC PkgConfig::SDL2_TTF PkgConfig::SDL2)
  target_compile_definitions(display_sdl PUBLIC VELMORA_HAVE_SDL)
  target_compile_definitions(display_sdl PRIVATE VELMORA_MONO_FONT="${VELMORA_MONO_FONT}")
  velmora_module(velmora-display-sdl display_sdl display_png)
  target_compile_definitions(platform_display PRIVATE VELMORA_HAVE_SDL)
  set(VELMORA_HAVE_SDL ON)
else()
  message(STATUS "display: SDL2, SDL2_ttf, libpng or the DejaVu Sans Mono font not found, the SDL display is skipped")
endif()
