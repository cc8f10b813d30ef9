# The same source gives the same bytes wherever and whenever it is built: no
# folder of the build machine and no clock time goes into the programs or
# the packages (scripts/check-reproducible.sh builds them twice to see).

# The one date every generated file carries: SOURCE_DATE_EPOCH when set,
# else the time of the last commit (else, outside a git checkout, that of
# the top CMakeLists.txt). Taken at configure time; scripts/build.sh
# configures at every build.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A new commit configures again, for its own date.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${_git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_git_dir}/logs/HEAD)
    endif()
  endif()
  if(NOT _epoch)
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt _epoch "%s" UTC)
  endif()
endif()
if(NOT _epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${_epoch}', not a count of seconds")
endif()
# Read by scripts/check-windows.sh for the zip's and the MSI's dates.
set(QUORVANE_SOURCE_DATE_EPOCH ${_epoch} CACHE INTERNAL "Seconds since 1970 that the build's dates stand for")

# The tools that stamp their output with the time honour SOURCE_DATE_EPOCH
# at build time: rcc for each resource's date, and on Windows the linker for
# the PE header's and the resources' dates.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${_epoch}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${_epoch}")

# File names in the debug info, __FILE__ and the like are written relative
# to the source folder (./src/core/pool.cc, ./build/src/ui/...), and a build
# folder outside it as ./build: the build ID, hashed over the debug info,
# no longer depends on where the tree lies. (GCC takes the last matching
# map first, so the build folder's comes last.)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  file(RELATIVE_PATH _build_from_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  if(_build_from_source MATCHES "^\\.\\./" OR IS_ABSOLUTE "${_build_from_source}")
    add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build)
  endif()
endif()
