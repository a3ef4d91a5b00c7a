# An empty source so that a library whose folder has no code yet is still a library.
set(QM_EMPTY_CPP ${CMAKE_BINARY_DIR}/qm_empty.cpp)
if(NOT EXISTS ${QM_EMPTY_CPP})
  file(WRITE ${QM_EMPTY_CPP} "// intentionally empty\n")
endif()

# Shared helpers: every folder's sources are picked up by glob so that a new file needs no edit here.

# qm_glob_sources(OUT dir...) - all .cpp under the given folders, except files named main.cpp.
function(qm_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(f IN LISTS found)
      get_filename_component(name ${f} NAME)
      if(NOT name STREQUAL "main.cpp")
        list(APPEND result ${f})
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qm_add_gtest(NAME dir LIBS libs...) - one test executable from every .cpp in dir, registered with CTest.
function(qm_add_gtest name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
