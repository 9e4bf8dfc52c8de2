# zorvik_module(name FOLDERS dir... [EXCLUDE dir...] [LINK dep...] [COMPONENTS header function]):
# a library (shared in builds with tests, benchmarks or sanitizers, else static) of every .cpp under its folders but the excluded ones (a
# nested folder that a lower module holds), linking what is below it.
#
# A module sees only its own folders and those of the modules it links
# (transitively): its sources compile against an include root in the build
# tree that holds links to those folders of src/ and nothing else, so an
# include of a higher folder fails with "file not found". Modules export no
# include path; tests and apps add src/ themselves.
#
# COMPONENTS names the module's component registration (header under src/ and
# function), which its test program calls before any test runs.
set(ZORVIK_ALL_MODULES "" CACHE INTERNAL "")

# Precompiled headers: the standard library headers most sources include, and
# the third-party headers a target links (nlohmann/json; GoogleTest and
# GoogleMock in test programs). Never headers of src/: a module's precompiled
# header must not let its sources see a folder its include root does not show.
set(ZORVIK_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <deque> <exception>
                   <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <span>
                   <sstream> <stdexcept> <string> <string_view> <thread> <tuple> <unordered_map> <utility> <vector>)

# zorvik_precompile(target [JSON] [TESTS]): gives target its precompiled header
# (ZORVIK_PCH): the standard headers, with JSON nlohmann/json, with TESTS
# GoogleTest and GoogleMock too.
function(zorvik_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 ZP "JSON;TESTS" "" "")
  if(NOT ZORVIK_PCH)
    return()
  endif()
  set(headers ${ZORVIK_PCH_STD})
  if(ZP_JSON OR ZP_TESTS)
    list(APPEND headers <nlohmann/json.hpp>)
  endif()
  if(ZP_TESTS)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(zorvik_module name)
  cmake_parse_arguments(PARSE_ARGV 1 ZM "" "" "FOLDERS;EXCLUDE;LINK;COMPONENTS")
  set(sources "")
  foreach(folder IN LISTS ZM_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(folder IN LISTS ZM_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
  endforeach()
  set(visible ${ZM_FOLDERS})
  foreach(dep IN LISTS ZM_LINK)
    if(dep IN_LIST ZORVIK_ALL_MODULES)
      get_property(below GLOBAL PROPERTY ZORVIK_VISIBLE_${dep})
      list(APPEND visible ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY ZORVIK_VISIBLE_${name} ${visible})
  set_property(GLOBAL PROPERTY ZORVIK_COMPONENTS_${name} ${ZM_COMPONENTS})
  if(sources)
    add_library(${name} ${ZORVIK_LIBRARY_TYPE} ${sources})
    target_link_libraries(${name} PUBLIC ${ZM_LINK})
    # The platform's maths links nothing; every other module reaches nlohmann/json through the engine.
    if(name STREQUAL "platform_math")
      zorvik_precompile(${name})
    else()
      zorvik_precompile(${name} JSON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ZM_LINK})
  endif()
  set(ZORVIK_ALL_MODULES ${ZORVIK_ALL_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# Makes each module's include root (build/include-roots/<module>/) once all
# modules and reaches are known.
function(zorvik_module_roots)
  foreach(name IN LISTS ZORVIK_ALL_MODULES)
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_property(visible GLOBAL PROPERTY ZORVIK_VISIBLE_${name})
    set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
    # Removes the links, not what they point to.
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS visible)
      # A folder inside another visible one is reached through that one's link.
      set(covered FALSE)
      foreach(other IN LISTS visible)
        string(FIND "${folder}" "${other}/" at)
        if(at EQUAL 0)
          set(covered TRUE)
        endif()
      endforeach()
      if(covered)
        continue()
      endif()
      string(REGEX REPLACE "^src/" "" rel ${folder})
      get_filename_component(parent ${root}/${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${rel} SYMBOLIC)
    endforeach()
    target_include_directories(${name} PRIVATE ${root})
  endforeach()
endfunction()

# The test harness and the test peers: tests/support/ and tests/fixtures/,
# with the stand-in and the loopback start-up (loopback/), linked into every
# test program. TestMain.cpp is compiled into each program.
function(zorvik_test_support)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_SOURCE_DIR}/tests/fixtures/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  add_library(zorvik_test_support ${ZORVIK_LIBRARY_TYPE} ${sources})
  target_link_libraries(zorvik_test_support PUBLIC platform_engine platform_crypto zorvik_standin zorvik_loopback
                                                   PkgConfig::MHD OpenSSL::Crypto JPEG::JPEG GTest::gtest GTest::gmock)
  target_include_directories(zorvik_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src ${ZORVIK_GENERATED_DIR})
  zorvik_precompile(zorvik_test_support TESTS)
endfunction()

# zorvik_tests(module dir [NAME name] [LINK module...]): one test program per
# test folder, each test its own CTest process. It links its own module and
# the modules in LINK (higher ones its tests use), and registers the
# components of all of them before its tests run.
function(zorvik_tests module dir)
  cmake_parse_arguments(PARSE_ARGV 2 ZT "" "NAME" "LINK")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${module})
  if(ZT_NAME)
    set(target test_${ZT_NAME})
  endif()
  set(headers "")
  set(calls "")
  foreach(linked IN ITEMS ${module} ${ZT_LINK})
    get_property(components GLOBAL PROPERTY ZORVIK_COMPONENTS_${linked})
    if(components)
      list(GET components 0 header)
      list(GET components 1 function)
      string(APPEND headers "#include \"${header}\"\n")
      string(APPEND calls "    ${function}();\n")
    endif()
  endforeach()
  set(register ${CMAKE_CURRENT_BINARY_DIR}/test-components/${target}.cpp)
  file(CONFIGURE OUTPUT ${register} CONTENT
"// Made by the build: the components of the modules ${target} links.
${headers}
void ZorvikRegisterTestComponents() {
${calls}}
")
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp ${register})
  target_link_libraries(${target} PRIVATE ${module} ${ZT_LINK} zorvik_test_support GTest::gtest)
  zorvik_precompile(${target} TESTS)
  # No environment of its own: a test program run directly behaves as under CTest.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
