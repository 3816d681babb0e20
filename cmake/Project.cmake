# Warnings as errors for the project's own code only; system headers are included with -isystem.
set(TRUCK_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(TRUCK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A library of the project: every .cpp under the given folders, globbed so a new file needs no edit here.
# EXCLUDE takes a regular expression of paths that belong to another library.
function(truck_library name)
  cmake_parse_arguments(arg "" "EXCLUDE" "DIRS" ${ARGN})
  set(sources)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(NOT sources)
    # A module with no sources yet still configures.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet.\n")
    set(sources ${stub})
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${TRUCK_WARNINGS})
endfunction()

# Components register themselves with static objects next to their class, so the project's libraries
# are object libraries whose every object file goes into the executable: an archive would let the
# linker drop the unreferenced registrations. Each executable names every library it needs.
function(truck_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# One test executable per folder under tests/, discovered case by case by CTest.
function(truck_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${TRUCK_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE test_support GTest::gtest_main GTest::gmock)
  truck_link_whole(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE TRUCK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TRUCK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests read the generated clips.
  if(TARGET generated_audio)
    add_dependencies(${name} generated_audio)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
endfunction()
