# Every test is added through zidodi_test, which gives it the one test
# environment, so that a test reads the same on a developer's desktop as on
# a fresh machine with no display:
#   - LeakSanitizer reads the suppressions in tests/support/lsan.supp;
#   - fontconfig sees only the test font (tests/support/fonts.conf.in), so
#     text measures the same whatever fonts the desktop has, and Qt starts
#     without registering hundreds of faces;
#   - no display and no session bus come from the desktop: DISPLAY,
#     WAYLAND_DISPLAY, XDG_SESSION_TYPE and QT_QPA_PLATFORM are unset, and the
#     session bus is one of no known kind, so the D-Bus library gives up at
#     once instead of starting one. A test that needs a display or a bus
#     starts its own (tests/harness: session.py, or x_session.sh for a shell test).
#
#   zidodi_test(NAME name COMMAND command [argument...] <options>)
#       one test, as add_test makes it
#   zidodi_test(GTEST target <options>)
#       every case of a GoogleTest program, as gtest_discover_tests finds them
# where <options> are any of
#   OWN_FONTS                 the machine's own fonts instead of the test font
#   LSAN_OPTIONS option...    more LeakSanitizer options (name=value each)
#   ENVIRONMENT var=value...  more variables, set after the ones above
#   PROPERTIES name value...  test properties (not ENVIRONMENT), as for
#                             set_tests_properties
include_guard(GLOBAL)
include(GoogleTest)

set(ZIDODI_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../support)
cmake_path(NORMAL_PATH ZIDODI_TEST_SUPPORT_DIR)

# The test font is DejaVu (fonts-dejavu-core): only its folder is read.
find_path(ZIDODI_TEST_FONT_DIR DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
  DOC "Folder of the font every test that measures text is run with")
if(NOT ZIDODI_TEST_FONT_DIR)
  message(FATAL_ERROR "DejaVuSans.ttf not found: the tests need fonts-dejavu-core (scripts/deps.sh)")
endif()
set(ZIDODI_TEST_FONTS_CONF ${PROJECT_BINARY_DIR}/tests/fonts.conf)
configure_file(${ZIDODI_TEST_SUPPORT_DIR}/fonts.conf.in ${ZIDODI_TEST_FONTS_CONF} @ONLY)

function(zidodi_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "OWN_FONTS" "NAME;GTEST" "COMMAND;LSAN_OPTIONS;ENVIRONMENT;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zidodi_test: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_NAME AND NOT arg_GTEST)
    message(FATAL_ERROR "zidodi_test: NAME or GTEST is needed")
  endif()

  set(lsan "suppressions=${ZIDODI_TEST_SUPPORT_DIR}/lsan.supp" ${arg_LSAN_OPTIONS})
  list(JOIN lsan ":" lsan)
  set(env
    "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "XDG_SESSION_TYPE=unset:" "QT_QPA_PLATFORM=unset:"
    "DBUS_SESSION_BUS_ADDRESS=set:disabled:"
    "LSAN_OPTIONS=set:${lsan}")
  if(NOT arg_OWN_FONTS)
    list(APPEND env "FONTCONFIG_FILE=set:${ZIDODI_TEST_FONTS_CONF}")
  endif()
  # The test's own variables come last, so they win.
  foreach(assignment IN LISTS arg_ENVIRONMENT)
    string(FIND "${assignment}" "=" eq)
    if(eq LESS 1)
      message(FATAL_ERROR "zidodi_test: ENVIRONMENT takes var=value, not \"${assignment}\"")
    endif()
    string(SUBSTRING "${assignment}" 0 ${eq} var)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${assignment}" ${from} -1 value)
    list(APPEND env "${var}=set:${value}")
  endforeach()

  if(arg_GTEST)
    if(arg_COMMAND)
      message(FATAL_ERROR "zidodi_test: GTEST takes no COMMAND")
    endif()
    gtest_discover_tests(${arg_GTEST} DISCOVERY_TIMEOUT 60 TEST_LIST ${arg_GTEST}_TESTS
      PROPERTIES ${arg_PROPERTIES})
    # gtest_discover_tests hands its PROPERTIES on as a flat list, so a list
    # value such as the environment would lose all but its first entry: it
    # is set on the cases found, in a file ctest reads after theirs.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${arg_GTEST}_environment.cmake")
    file(WRITE "${script}"
      "if(${arg_GTEST}_TESTS)\n"
      "  set_tests_properties(\${${arg_GTEST}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION [==[${env}]==])\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "${env}" ${arg_PROPERTIES})
  endif()
endfunction()
