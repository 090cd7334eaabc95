# Helpers shared by every library, test and benchmark target: the same
# warnings and sources taken by glob so that a new class file needs no CMake
# change.
#
# No precompiled headers: GCC writes the build folder's path into them, so a
# checkout in another folder (CI's fresh clone) could not reuse a single
# cached object built on one; with the libraries in unity batches they saved
# next to nothing.

# Every library and benchmark is built as unity batches: a cold build
# compiles each batch of eight sources once instead of parsing Qt's headers
# eight times. A source whose file-local names (anonymous namespace) clash
# with a neighbour's in its batch is compiled on its own: name it here.
set(ZAV_UNITY_BATCH 8)
set(ZAV_UNITY_SKIP Table.cpp TfmMaestroSimple.cpp TfmMain.cpp TfmTerceros.cpp)

function(zav_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZAV_UNITY_BATCH})
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    get_filename_component(n ${src} NAME)
    if(n IN_LIST ZAV_UNITY_SKIP)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Test code compiles for speed of compilation, not of running: the tests'
# time goes to the libraries, SQLite and Qt, which stay optimised. Line
# tables are kept so a failing test's stack trace still names its lines.
# Each test file keeps its file-local names in a namespace named after the
# file, so test files share unity batches like the libraries.
set(ZAV_TEST_OPTIMISATION "-Og -g1" CACHE STRING "Compiler options of test code")
function(zav_test_code target)
  separate_arguments(options UNIX_COMMAND "${ZAV_TEST_OPTIMISATION}")
  target_compile_options(${target} PRIVATE ${options})
endfunction()

# zav_sources(OUT DIRS ... [EXCLUDE ...]): the sources under the folders
# (relative to the current source folder), less those under the excluded
# subfolders, which are libraries of their own.
function(zav_sources out)
  cmake_parse_arguments(ZS "" "" "DIRS;EXCLUDE" ${ARGN})
  set(all)
  foreach(dir IN LISTS ZS_DIRS)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND all ${srcs})
  endforeach()
  foreach(ex IN LISTS ZS_EXCLUDE)
    get_filename_component(exabs ${ex} ABSOLUTE)
    list(FILTER all EXCLUDE REGEX "^${exabs}/")
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# zav_library(NAME [WIDGETS] DIRS ... [EXCLUDE ...] DEPS ...): one shared
# library. WIDGETS marks a library that builds windows; one without it must
# link no widget library (its DEPS say so), so a window include slipping into
# it fails to build.
function(zav_library name)
  cmake_parse_arguments(ZL "WIDGETS" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  zav_sources(srcs DIRS ${ZL_DIRS} EXCLUDE ${ZL_EXCLUDE})
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ZL_DEPS})
  zav_common(${name})
endfunction()

# zav_test(NAME [HEADLESS] DIRS ... [EXCLUDE ...] DEPS ...): one GoogleTest executable over
# the test folders. A HEADLESS one runs under a QCoreApplication and links no
# widget library.
function(zav_test name)
  cmake_parse_arguments(ZT "HEADLESS" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  zav_sources(srcs DIRS ${ZT_DIRS} EXCLUDE ${ZT_EXCLUDE})
  add_executable(${name} ${srcs})
  zav_common(${name})
  zav_test_code(${name})
  if(ZT_HEADLESS)
    target_link_libraries(${name} PRIVATE zav_test_support_core zav_test_main_core ${ZT_DEPS})
  else()
    target_link_libraries(${name} PRIVATE zav_test_support zav_test_main ${ZT_DEPS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZAV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      FIXTURES_REQUIRED zav_user_files
    DISCOVERY_TIMEOUT 60)
endfunction()
