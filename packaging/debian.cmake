# `cpack -G DEB` in the build directory makes pelmora_<version>_<architecture>.deb for Debian 12,
# installing under /usr.
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <developers@pelmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Design the fields of your database (caption, type, size, values) and keep"
  "records in it: walk through them, create, edit, save, delete and search them,"
  "and export them to a spreadsheet workbook."
  ""
  "Pelmora is in the applications menu. Your database is kept in"
  "~/.local/share/pelmora; the first start offers to create it.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries' packages follow from what the programs link (dpkg-shlibdeps); the font the
# windows ask for (Arial, matched by Liberation Sans) is found only at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Qt's own texts (the buttons of message boxes, the file dialogs) in the user's language; Pelmora's
# own translations are built into the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
