# GoogleTest for the tests and CTest's discovery of them. The cross build for
# Windows builds GoogleTest from its sources and prepares the Japanese locale
# that the test runs under Wine use.
if(CMAKE_CROSSCOMPILING AND WIN32)
  # No prebuilt GoogleTest exists for the target: build Debian's sources
  # (package googletest) with the cross compiler. SYSTEM makes its headers
  # system headers for our tests, as the installed ones are on Linux, so that
  # our warning flags apply to our code only.
  # The sources are found on the build machine, not among the target's files.
  find_path(GOOGLETEST_SOURCE_DIR NAMES googletest/include/gtest/gtest.h
    HINTS /usr/src/googletest
    DOC "GoogleTest sources for the cross build"
    NO_CMAKE_FIND_ROOT_PATH)
  if(NOT GOOGLETEST_SOURCE_DIR)
    message(FATAL_ERROR "The cross build needs GoogleTest's sources (Debian package googletest); "
      "give their folder as GOOGLETEST_SOURCE_DIR")
  endif()
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The names find_package(GTest) gives (GoogleTest 1.11 and later define them too).
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()

  # Wine takes the Windows system code page from the Unix locale. For the runs
  # under the Japanese code page 932 (test preset windows-japanese), that
  # locale is compiled into the build tree, so that the machine need not have
  # it installed.
  find_program(STAGEGEN_LOCALEDEF localedef)
  if(STAGEGEN_LOCALEDEF AND EXISTS /usr/share/i18n/locales/ja_JP)
    set(japanese_locale ${CMAKE_BINARY_DIR}/locale/ja_JP.UTF-8)
    add_custom_command(OUTPUT ${japanese_locale}/LC_CTYPE
      COMMAND ${CMAKE_COMMAND} -E make_directory ${japanese_locale}
      COMMAND ${STAGEGEN_LOCALEDEF} -i ja_JP -f UTF-8 ${japanese_locale}
      COMMENT "Compiling the locale ja_JP.UTF-8 for test runs under code page 932")
    add_custom_target(japanese_locale ALL DEPENDS ${japanese_locale}/LC_CTYPE)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
