# Writes the text resource "BuildInfo" (resources/BuildInfo.txt, not under
# version control): lines of key=value that the app reads at start-up.
# Revision and build number come from git; date and time are those of the
# configure run, in UTC. The file is rewritten only when its text changes.

set(ZORVIK_BUILD_VERSION "2.13.0" CACHE STRING "Full version written to the BuildInfo resource")
set(ZORVIK_ASSET_TAG "" CACHE STRING "Asset tag written to the BuildInfo resource")

set(_zorvik_commits "0")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-list --count HEAD
                  OUTPUT_VARIABLE _zorvik_git_count OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _zorvik_git_rc ERROR_QUIET)
  if(_zorvik_git_rc EQUAL 0 AND _zorvik_git_count MATCHES "^[0-9]+$")
    set(_zorvik_commits "${_zorvik_git_count}")
  endif()
endif()

string(TIMESTAMP _zorvik_build_date "%Y-%m-%d" UTC)
string(TIMESTAMP _zorvik_build_time "%H:%M:%S" UTC)

file(CONFIGURE OUTPUT ${CMAKE_SOURCE_DIR}/resources/BuildInfo.txt CONTENT
"revision=r${_zorvik_commits}
build=${_zorvik_commits}
date=${_zorvik_build_date}
time=${_zorvik_build_time}
version=${ZORVIK_BUILD_VERSION}
assetTag=${ZORVIK_ASSET_TAG}
" @ONLY)
