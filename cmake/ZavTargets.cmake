# Helpers shared by every library, test and benchmark target: the same
# warnings, the same precompiled Qt header, and sources taken by glob so that a
# new class file needs no CMake change.

set(ZAV_PCH_HEADER ${PROJECT_SOURCE_DIR}/src/pch/zav_pch.h)
set(ZAV_PCH_WIDGETS_HEADER ${PROJECT_SOURCE_DIR}/src/pch/zav_pch_widgets.h)

function(zav_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # ccache can only cache translation units built on a precompiled header
  # when GCC records the header in the preprocessed output.
  if(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

# zav_library(NAME DIR [WIDGETS] DEPS ...)
function(zav_library name dir)
  cmake_parse_arguments(ZL "WIDGETS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ZL_DEPS})
  zav_common(${name})
  if(ZL_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${ZAV_PCH_WIDGETS_HEADER})
  else()
    target_precompile_headers(${name} PRIVATE ${ZAV_PCH_HEADER})
  endif()
endfunction()

# zav_test(NAME DIR DEPS ...): one GoogleTest executable per subsystem folder.
function(zav_test name dir)
  cmake_parse_arguments(ZT "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE zav_test_support ${ZT_DEPS})
  zav_common(${name})
  target_precompile_headers(${name} PRIVATE ${ZAV_PCH_WIDGETS_HEADER})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZAV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
