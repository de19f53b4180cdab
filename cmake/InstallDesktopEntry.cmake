# Writes the program's desktop entry at install time, when the prefix is
# known (cmake --install --prefix …), so its commands name the program where
# this install puts it. Set before it runs: BRIMVALE_ENTRY_TEMPLATE,
# BRIMVALE_ENTRY_BUILT, BRIMVALE_BINDIR and BRIMVALE_DATADIR.
set(program "${CMAKE_INSTALL_PREFIX}/${BRIMVALE_BINDIR}/brimvale")
# Quoted as desktop entries want: inside the quotes ", `, $ and \ take a
# backslash, a field code's % is doubled, then the value itself doubles
# every backslash once more.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
string(REPLACE "%" "%%" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
set(BRIMVALE_EXEC "\"${program}\"")
configure_file("${BRIMVALE_ENTRY_TEMPLATE}" "${BRIMVALE_ENTRY_BUILT}" @ONLY)
file(INSTALL "${BRIMVALE_ENTRY_BUILT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${BRIMVALE_DATADIR}/applications")
# The desktop finds the handler of halvane:// links through the folder's
# MIME cache: brought up to date here, unless the files are being staged for
# a package (DESTDIR), whose installation does it on the target.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(BRIMVALE_UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(BRIMVALE_UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND "${BRIMVALE_UPDATE_DESKTOP_DATABASE}" "${CMAKE_INSTALL_PREFIX}/${BRIMVALE_DATADIR}/applications"
                    RESULT_VARIABLE updated)
    if(NOT updated EQUAL 0)
      message(WARNING "update-desktop-database failed: desktops may not open halvane:// links with this install")
    endif()
  endif()
endif()
