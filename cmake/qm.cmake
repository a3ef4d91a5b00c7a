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

# What every test runs with: SDL's silent audio driver, and the leak reports of system libraries suppressed (the
# same file scripts/test names, so that ctest alone runs as the script does). Pass as
# `PROPERTIES ${QM_TEST_PROPERTIES}` to gtest_discover_tests.
set(QM_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set(QM_TEST_PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${QM_LSAN_SUPPRESSIONS}")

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
                       PROPERTIES TIMEOUT 120 ${QM_TEST_PROPERTIES})
endfunction()

# qm_add_resources(<target> DIR <folder> [TYPE <type>] [DEPENDS <targets>...])
# An OBJECT library holding every file <id>.<ext> of the folder, registered at start-up with plat::RegisterResources
# under (id, TYPE or the extension in capitals). Link it straight into the executable: its objects are linked whole,
# so the registration is never dropped. The folder is read at build time, so it may be made by a DEPENDS target;
# the embed step runs on every build and rewrites its source only when something changed.
function(qm_add_resources target)
  cmake_parse_arguments(ARG "" "DIR;TYPE" "DEPENDS" ${ARGN})
  if(NOT ARG_DIR)
    message(FATAL_ERROR "qm_add_resources(${target}): DIR is required")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(type_args)
  if(ARG_TYPE)
    set(type_args --type ${ARG_TYPE})
  endif()
  add_custom_target(${target}_embed
    COMMAND qm_embed --out ${out} --dir ${ARG_DIR} ${type_args} --name ${target}
    BYPRODUCTS ${out}
    COMMENT "Embedding the resources of ${ARG_DIR}"
    VERBATIM)
  if(ARG_DEPENDS)
    add_dependencies(${target}_embed ${ARG_DEPENDS})
  endif()
  add_library(${target} OBJECT ${out})
  add_dependencies(${target} ${target}_embed)
  target_link_libraries(${target} PUBLIC platform_core)
endfunction()
