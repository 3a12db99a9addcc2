# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it. Only the seven tools and what they need at run time are
# installed, with the user's documentation: no tests, no probes, no
# make_sample or make_font.

set(KIT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/colormap-kit)
set(KIT_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/colormap-kit)

# The manual pages and the changelog are installed as Debian wants them,
# compressed with gzip -9n (no name and no time stamp, so the same source
# gives the same bytes); a plain install gets the same compressed pages.
find_program(KIT_GZIP gzip REQUIRED)
set(KIT_MAN_PAGES man/lumbrel.1 man/tintor.1 man/chromo.1 man/lumpic.1 man/mixel.1
  man/rampel.1 man/packel.1)
set(KIT_GZIPPED)
set(KIT_GZIPPED_MAN_PAGES)
foreach(source ${KIT_MAN_PAGES} cmake/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/gzipped/${name}.gz)
  if(source IN_LIST KIT_MAN_PAGES)
    list(APPEND KIT_GZIPPED_MAN_PAGES ${output})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gzipped
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${KIT_GZIP} ${CMAKE_SOURCE_DIR}/${source} ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND KIT_GZIPPED ${output})
endforeach()
add_custom_target(gzipped_docs ALL DEPENDS ${KIT_GZIPPED})

install(TARGETS lumbrel tintor chromo lumpic mixel rampel packel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS window_module LIBRARY DESTINATION ${KIT_MODULE_DIR})
install(FILES ${CMAKE_BINARY_DIR}/font.fnt samples/sample.lbm samples/sample.pal
  DESTINATION ${KIT_DATA_DIR})
install(FILES README.md cmake/debian/copyright ${CMAKE_BINARY_DIR}/gzipped/changelog.gz
  DESTINATION ${KIT_DOC_DIR})
install(FILES doc/tools.md doc/fidelity.md doc/internals.md doc/figures.md doc/tintor-screen.png
  doc/dark-levels.png doc/blend-table.png doc/rebuild-differences.png
  DESTINATION ${KIT_DOC_DIR}/doc)
install(FILES ${KIT_GZIPPED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME colormap-kit)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make and edit the colormaps of 256-colour renderers")
set(CPACK_PACKAGE_DESCRIPTION "\
Seven command-line tools for the colour lookup tables of a renderer that
draws with 256 palette colours: lumbrel computes shade levels and tint
tables from a picture's palette, tintor is a full-screen mouse and
keyboard editor for such a colormap, chromo writes a picture's palette as
a raw 768-byte palette file, lumpic turns tables into a PNG picture
and an edited picture back into tables, mixel makes the blend tables
of translucent drawing (glass, water, fire), and rampel makes translation
tables from text ranges and the remap of art to a new palette, and packel
makes the files engines load: Build's PALETTE.DAT and LOOKUP.DAT, the
64-level colormap with its fullbrights, and a PCX of light and blend.
They show their 320x200 screen in
an SDL2 window, or run headless where there is no display.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
  "Colormap kit maintainers <maintainers@users.noreply.c-seed-f4a63276.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
