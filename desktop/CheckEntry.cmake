# The program takes no arguments: the entry's Exec line has no field codes
# (%f, %U, ...), so the desktop never hands it files, and it names the
# installed icon.
file(STRINGS "${ENTRY}" exec REGEX "^Exec=")
file(STRINGS "${ENTRY}" icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=tamblo")
  message(FATAL_ERROR "unexpected ${exec}: the program takes no arguments")
endif()
if(NOT icon STREQUAL "Icon=tamblo")
  message(FATAL_ERROR "unexpected ${icon}: the theme's icon is tamblo.png")
endif()
