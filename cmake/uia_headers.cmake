# The full UI Automation client headers for MinGW-w64, generated with widl from the IDL files of
# Debian's libwine-dev into the build tree (MinGW-w64's own header declares almost nothing).
set(WINE_IDL_DIR /usr/include/wine/wine/windows)
set(UIA_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${UIA_GEN_DIR})
find_program(WIDL widl REQUIRED)
foreach(idl uiautomationcore uiautomationclient)
  if(NOT EXISTS ${UIA_GEN_DIR}/${idl}.h OR ${WINE_IDL_DIR}/${idl}.idl IS_NEWER_THAN ${UIA_GEN_DIR}/${idl}.h)
    execute_process(
      COMMAND ${WIDL} -m64 -I${WINE_IDL_DIR} -h -o ${UIA_GEN_DIR}/${idl}.h ${WINE_IDL_DIR}/${idl}.idl
      RESULT_VARIABLE widl_result)
    if(NOT widl_result EQUAL 0)
      message(FATAL_ERROR "widl could not generate ${idl}.h")
    endif()
  endif()
endforeach()
