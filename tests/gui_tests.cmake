# The GUI tests drive the real windows offscreen with the scripted dialogs.
add_executable(gui_tests
  gui_main.cpp
  app_fixture.h
  app_fixture.cpp
  test_code_page.cpp
  test_halvent.cpp
  test_main_window.cpp
  test_catalogue_commands.cpp
  test_lending.cpp
  test_settings_info.cpp
  test_printing.cpp
  test_save_faults.cpp
  test_file_safety.cpp
  test_loan_history.cpp
  test_due_dates.cpp
  test_lender.cpp
  test_exchange.cpp
  test_desktop.cpp
  test_undo_backups.cpp
  test_lookup.cpp
  test_covers.cpp
  test_web_page.cpp
  http_server.h
  x11_title.cpp
)
find_package(ZXing REQUIRED)
target_link_libraries(gui_tests PRIVATE korvant_app halvent_form GTest::gtest Qt6::Test ZXing::ZXing)
add_dependencies(gui_tests skelvora_charts)
target_compile_definitions(gui_tests PRIVATE
  SKELVORA_TEST_DATA="${SKELVORA_TEST_DATA}"
  SKELVORA_BIN_DIR="${SKELVORA_BIN_DIR}"
  SKELVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SKELVORA_VERSION_TEXT="${PROJECT_VERSION}")
set_target_properties(gui_tests PROPERTIES SKELVORA_WRITE_FAULTS ON)
find_package(X11)
if(X11_FOUND)
  target_compile_definitions(gui_tests PRIVATE SKELVORA_HAVE_X11=1)
  target_include_directories(gui_tests PRIVATE ${X11_INCLUDE_DIR})
  target_link_libraries(gui_tests PRIVATE ${X11_LIBRARIES})
endif()
add_dependencies(gui_tests Halvent Korvant)
gtest_discover_tests(gui_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=en_US.UTF-8")

add_test(NAME Layers.ShippedProgramsCarryOnlyTheirOwnCode
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_layers.sh $<TARGET_FILE:Halvent> $<TARGET_FILE:Korvant>)

# The few tests that need a real X display (window titles as the window
# manager sees them) run once more under Xvfb.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME Xvfb.WindowTitlesAreTheCaptionsAlone
    COMMAND ${XVFB_RUN} -a env QT_QPA_PLATFORM=xcb $<TARGET_FILE:gui_tests>
            --gtest_filter=MainWindow.WindowTitlesAreTheCaptionsAlone)
  set(SKELVORA_XVFB_ENVIRONMENT "LC_ALL=C.UTF-8;LANG=en_US.UTF-8")
  if(SKELVORA_SANITIZE)
    # libxkbcommon-x11 hands strndup a buffer without a final NUL and its
    # length, which C allows; strict string checks would call that an overflow.
    list(APPEND SKELVORA_XVFB_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1")
  endif()
  set_tests_properties(Xvfb.WindowTitlesAreTheCaptionsAlone PROPERTIES
    ENVIRONMENT "${SKELVORA_XVFB_ENVIRONMENT}" FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME Desktop.EntryIsValid COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/data/skelvora-korvant.desktop)
endif()
