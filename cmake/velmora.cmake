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
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS ${dir})
  endforeach()
endfunction()
