# backends.cmake - the optional back-ends of platform/display, found at configure time: the
# terminal display (ncursesw) and the desktop display (SDL2, SDL2_ttf, libpng and a monospace
# TrueType font). A back-end whose libraries are missing is skipped with a message.
find_package(PkgConfig)
set(display_dir ${CMAKE_SOURCE_DIR}/platform/display)

if(PkgConfig_FOUND)
  pkg_check_modules(NCURSESW IMPORTED_TARGET ncursesw)
endif()
if(NCURSESW_FOUND)
  file(GLOB terminal_sources CONFIGURE_DEPENDS ${display_dir}/terminal/*.cpp)
  target_sources(platform_display PRIVATE ${terminal_sources})
  target_link_libraries(platform_display PRIVATE PkgConfig::NCURSESW)
  target_compile_definitions(platform_display PUBLIC VELMORA_HAVE_NCURSES)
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
  file(GLOB sdl_sources CONFIGURE_DEPENDS ${display_dir}/sdl/*.cpp)
  target_sources(platform_display PRIVATE ${sdl_sources})
  target_link_libraries(platform_display PRIVATE PkgConfig::SDL2_TTF PkgConfig::SDL2 PkgConfig::PNG)
  target_compile_definitions(platform_display PUBLIC VELMORA_HAVE_SDL)
  target_compile_definitions(platform_display PRIVATE VELMORA_MONO_FONT="${VELMORA_MONO_FONT}")
  set(VELMORA_HAVE_SDL ON)
else()
  message(STATUS "display: SDL2, SDL2_ttf, libpng or the DejaVu Sans Mono font not found, the SDL display is skipped")
endif()
