# display_tests.cmake - the display demo program, and the tests that run the terminal display
# under tmux and the SDL display on SDL's offscreen video driver (skipped with a message when
# tmux or a display back-end is missing).
add_executable(display_demo ${CMAKE_SOURCE_DIR}/tests/display/demo/main.cpp)
target_link_libraries(display_demo PRIVATE platform_display)
target_include_directories(display_demo PRIVATE ${CMAKE_SOURCE_DIR}/tests)
velmora_program(display_demo)
# Its options: --help prints them; an unknown one, or one without its value, is refused with them.
add_test(NAME display_demo_usage COMMAND display_demo --help)
set_tests_properties(display_demo_usage PROPERTIES LABELS display
  PASS_REGULAR_EXPRESSION "usage: display_demo .*--ui NAME.*HEADLESS, TERMINAL or SDL")
add_test(NAME display_demo_unknown_option COMMAND display_demo --size 3)
set_tests_properties(display_demo_unknown_option PROPERTIES LABELS display WILL_FAIL TRUE)

# The tests of a back-end's own parts link its objects; the displays themselves are loaded
# from their modules, as the programs load them.
if(VELMORA_HAVE_NCURSES)
  target_link_libraries(test_display_terminal_keys_test PRIVATE display_terminal)
  target_link_libraries(test_display_terminal_notice_test PRIVATE display_terminal)
endif()

find_program(TMUX tmux)
if(TMUX AND VELMORA_HAVE_NCURSES)
  add_test(NAME display_terminal_tmux
    COMMAND ${CMAKE_SOURCE_DIR}/tests/display/terminal_tmux.sh $<TARGET_FILE:display_demo>
            $<TARGET_FILE:velmora>)
  set_tests_properties(display_terminal_tmux PROPERTIES LABELS display TIMEOUT 120)
else()
  message(STATUS "tests: tmux or the terminal display missing, display_terminal_tmux skipped")
endif()

# The SDL test finds its expected pictures in the source tree.
target_compile_definitions(test_display_sdl_test PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(VELMORA_HAVE_SDL)
  # Events pushed by the tests, pictures read back.
  target_link_libraries(test_display_sdl_test PRIVATE PkgConfig::SDL2 display_png)
  target_compile_definitions(test_display_sdl_test PRIVATE VELMORA_HAVE_SDL)
  velmora_program(test_display_sdl_test)
endif()

# The same pictures on a real X server: Xvfb started by xvfb-run.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND VELMORA_HAVE_SDL)
  add_test(NAME display_sdl_xvfb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            env VELMORA_SDL_TEST_DRIVER=x11 $<TARGET_FILE:test_display_sdl_test>)
  set_tests_properties(display_sdl_xvfb PROPERTIES LABELS display TIMEOUT 120)
else()
  message(STATUS "tests: xvfb-run or the SDL display missing, display_sdl_xvfb skipped")
endif()

# velmora's own windows on SDL, compared with expected pictures by png_compare.
if(VELMORA_HAVE_SDL)
  add_executable(png_compare ${CMAKE_SOURCE_DIR}/tests/display/png_compare/main.cpp)
  target_link_libraries(png_compare PRIVATE display_png)
  target_include_directories(png_compare PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME display_velmora_sdl
    COMMAND ${CMAKE_SOURCE_DIR}/tests/display/velmora_sdl.sh $<TARGET_FILE:velmora>
            $<TARGET_FILE:png_compare>)
  set_tests_properties(display_velmora_sdl PROPERTIES LABELS display TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
