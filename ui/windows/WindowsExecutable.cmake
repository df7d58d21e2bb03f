# The Windows executable: a GUI program (no console window) that carries the icon as the resource
# MAINICON and its version information. The icon file is made at build time from the one the window
# itself uses (ui/resources/MAINICON.xpm), so there is a single picture.
find_program(MAGICK_CONVERT NAMES convert REQUIRED)
set(MainIcon ${CMAKE_CURRENT_BINARY_DIR}/MAINICON.ico)
add_custom_command(OUTPUT ${MainIcon}
                   COMMAND ${MAGICK_CONVERT} ${CMAKE_CURRENT_SOURCE_DIR}/resources/MAINICON.xpm -colors 16 ${MainIcon}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/MAINICON.xpm
                   VERBATIM)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/bankqueue.rc.in ${CMAKE_CURRENT_BINARY_DIR}/bankqueue.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/bankqueue.rc PROPERTIES OBJECT_DEPENDS ${MainIcon})
target_sources(bankqueue PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/bankqueue.rc)
set_target_properties(bankqueue PROPERTIES WIN32_EXECUTABLE ON)
