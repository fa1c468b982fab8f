# The print system's optional back-ends of platform/print: CUPS for the printer queues and
# cairo for rendering pages as PDF. Each is used when found; without it the build goes on and
# the printing calls report that the back-end is missing.
find_package(Cups QUIET)
if(Cups_FOUND)
  target_compile_definitions(platform_print PRIVATE VELMORA_HAVE_CUPS=1)
  target_link_libraries(platform_print PRIVATE Cups::Cups)
  message(STATUS "Printing: CUPS ${CUPS_VERSION_STRING} found, printer queues are built")
else()
  message(STATUS "Printing: CUPS not found (libcups2-dev), printer queues are not built")
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CAIRO_PDF QUIET IMPORTED_TARGET cairo-pdf)
endif()
if(CAIRO_PDF_FOUND)
  target_compile_definitions(platform_print PRIVATE VELMORA_HAVE_CAIRO=1)
  target_link_libraries(platform_print PRIVATE PkgConfig::CAIRO_PDF)
  message(STATUS "Printing: cairo ${CAIRO_PDF_VERSION} found, page printing is built")
else()
  message(STATUS "Printing: cairo not found (libcairo2-dev), page printing is not built")
endif()
