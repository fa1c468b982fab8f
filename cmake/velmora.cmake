# velmora_library(NAME DIR DEPS...): one static library per subsystem folder, made of every
# .cpp directly inside DIR; an empty folder gives an interface library so that the layering
# can be declared before the code exists.
function(velmora_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# velmora_tests(DIR LIBS...): every tests/DIR/*.cpp becomes its own test program linked with
# LIBS, so that one subsystem's tests build and run without the others.
function(velmora_tests dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(base ${src} NAME_WE)
    set(target test_${dir}_${base})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    velmora_needs_modules(${target})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS ${dir})
  endforeach()
endfunction()

# velmora_module(NAME OBJECT_LIBS...): an optional back-end as a shared module NAME.so in the
# build folder, next to the programs, made of the object libraries given. Programs load it
# when a run first uses that back-end (OsModuleEntry).
set_property(GLOBAL PROPERTY VELMORA_MODULES "")
function(velmora_module name)
  add_library(${name} MODULE)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY VELMORA_MODULES ${name})
endfunction()

# velmora_needs_modules(TARGET): the modules are built before TARGET, so that they are there
# for it to load.
function(velmora_needs_modules target)
  get_property(modules GLOBAL PROPERTY VELMORA_MODULES)
  if(modules)
    add_dependencies(${target} ${modules})
  endif()
endfunction()

# velmora_program(TARGET): a program that may load the display modules, which take the
# window system from the program. It exports its symbols and holds the display, window
# system and host layers whole, also the parts it does not call itself. A C++ runtime linked
# statically stays private to the program: a module uses the shared one, never a mix.
# (The print modules need nothing of the program.)
function(velmora_program target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "LINKER:--exclude-libs,libstdc++.a:libgcc.a:libgcc_eh.a"
    "SHELL:-Wl,--whole-archive $<TARGET_FILE:platform_display> $<TARGET_FILE:platform_winsys> $<TARGET_FILE:platform_os> -Wl,--no-whole-archive")
  target_link_libraries(${target} PRIVATE platform_display)
  velmora_needs_modules(${target})
endfunction()
