# The Windows backends, the Windows programs and their tests (run under Wine on Linux).
if(MINGW)
  include(${CMAKE_CURRENT_LIST_DIR}/uia_headers.cmake)
endif()

trelbick_layer(win32 src/win32 LINKS uia window ole32 oleaut32 uuid shell32 SOURCES
  src/win32/wide_text.cpp
  src/win32/com_automation.cpp
  src/win32/com_runtime_id.cpp
  src/win32/com_snapshot.cpp
  src/win32/com_change_watch.cpp
  src/win32/win_shell.cpp
  src/win32/win_text.cpp
  src/win32/win_clock.cpp
  src/win32/single_instance.cpp
  src/win32/program_file.cpp
  src/win32/system_library.cpp
)
if(MINGW)
  target_include_directories(win32 BEFORE PUBLIC ${UIA_GEN_DIR})
endif()
target_compile_definitions(win32 PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                        _WIN32_WINNT=0x0A00)

if(TRELBICK_TESTS)
  enable_testing()
  if(MINGW AND EXISTS /usr/src/googletest/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    target_compile_options(gtest PRIVATE -w)
  else()
    find_package(GTest REQUIRED)
    add_library(gtest ALIAS GTest::gtest)
  endif()
  enable_language(C)
  add_executable(trelbick_win_tests tests/win32/win_backends_test.cpp tests/win32/uia_server_test.cpp
                                   tests/win32/com_snapshot_test.cpp tests/win32/fake_uia.c)
  target_include_directories(trelbick_win_tests PRIVATE tests tests/win32)
  set_source_files_properties(tests/win32/fake_uia.c PROPERTIES COMPILE_OPTIONS "-Wno-conversion")
  target_link_libraries(trelbick_win_tests PRIVATE win32 sim scenario gtest)
endif()

# The programs.
add_library(win32_window STATIC src/win32/win_main_window.cpp)
target_link_libraries(win32_window PUBLIC win32 comctl32 gdi32 user32)

enable_language(RC)
# The version resource takes the project's version (trelbick_version.h, made with the core).
add_executable(trelbick WIN32 tools/win/trelbick_main.cpp tools/win/trelbick.rc)
target_include_directories(trelbick PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(trelbick PRIVATE app win32_window)
add_executable(trelbick-demo WIN32 tools/win/trelbick_demo_main.cpp tools/win/trelbick.rc)
target_include_directories(trelbick-demo PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(trelbick-demo PRIVATE TRELBICK_DEMO)
target_link_libraries(trelbick-demo PRIVATE app win32_window scenario)

if(TRELBICK_TESTS)
  add_executable(trelbick_probe tests/win32/probe.cpp)
  # One message box and nothing else: what a box costs under Wine, for the demo's pace.
  add_executable(box_latency tests/win32/box_latency.c)
  target_link_libraries(box_latency PRIVATE shell32)
  target_link_libraries(box_latency PRIVATE shell32)
  target_link_libraries(trelbick_probe PRIVATE win32 scenario shell32)
  # A winmm.dll to plant beside the programs, which they must never load.
  add_library(planted_winmm SHARED tests/win32/planted_winmm.c)
  set_target_properties(planted_winmm PROPERTIES PREFIX "" OUTPUT_NAME winmm
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
  # The tests' own UI Automation server over the simulated page, registered only in the test
  # Wine prefix; never shipped.
  add_library(uia_server SHARED tests/win32/uia_server/uia_server.cpp
                                tests/win32/uia_server/uia_server.def)
  target_link_libraries(uia_server PRIVATE win32 scenario)
  set_target_properties(uia_server PROPERTIES PREFIX "")
  target_link_options(uia_server PRIVATE -static -static-libgcc -static-libstdc++)
  add_executable(trelbick_com_run tests/win32/com_run.cpp)
  target_link_libraries(trelbick_com_run PRIVATE app win32 scenario)
endif()
