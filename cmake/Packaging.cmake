# Installation layout and the Debian package (`cpack -G DEB` in the build dir).
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <${QUORVANE_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "password generator with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION "Quorvane makes eight random passwords at a time from the character classes
you tick (capitals, small letters, digits and three symbol sets), with extra
characters at a chosen frequency, excluded characters and a length from 1 to
128. The selected password is copied to the clipboard. No files, no settings,
no network.")
string(APPEND CPACK_PACKAGE_DESCRIPTION "
quorvane-cli prints the same passwords on standard output, for scripts and
terminals, and states their entropy exactly.")
# The prefix the programs were built for (/usr unless configured otherwise):
# quorvane-cli falls back on its catalogue folder there.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVANE_HOMEPAGE}")
# dpkg-shlibdeps adds the Qt and C++ runtime libraries; the window's Japanese
# font and Qt's Japanese texts are no shared libraries, so they are named
# here. Qt's Wayland plugin lets the window run natively on a Wayland desktop
# instead of through XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUORVANE_BUILD_WINDOW)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(_data ${PROJECT_SOURCE_DIR}/data)
set(_out ${PROJECT_BINARY_DIR}/data)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)

# quorvane-cli is the command-line generator, without Qt. Both are built
# hardened, without a run path (cmake/Hardening.cmake). A build without the
# window installs quorvane-cli and what belongs to it alone.
install(TARGETS quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(_pages quorvane-cli.1)
if(QUORVANE_BUILD_WINDOW)
  install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND _pages quorvane.1)
endif()

if(QUORVANE_BUILD_WINDOW)
# Desktop entry and AppStream metadata, named and filled in with the application id.
configure_file(${_data}/quorvane.desktop.in ${_out}/${QUORVANE_APP_ID}.desktop @ONLY)
configure_file(${_data}/quorvane.metainfo.xml.in ${_out}/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${QUORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_out}/${QUORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons drawn by data/icons/render.py, renamed to the application id.
foreach(_png IN LISTS QUORVANE_ICON_PNGS)
  get_filename_component(_dir ${_png} DIRECTORY)
  install(FILES ${_data}/icons/${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${_dir}
          RENAME ${QUORVANE_APP_ID}.png)
endforeach()
install(FILES ${_data}/icons/hicolor/scalable/apps/quorvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORVANE_APP_ID}.svg)
endif()

# Installs SOURCE (a file under data/) compressed (gzip -9n: no name, no time
# stamp) into DESTINATION.
add_custom_target(quorvane_gzipped ALL)
function(quorvane_install_gzipped source destination)
  file(RELATIVE_PATH _name ${_data} ${source})
  set(_gz ${_out}/${_name}.gz)
  get_filename_component(_gz_dir ${_gz} DIRECTORY)
  add_custom_command(OUTPUT ${_gz} COMMAND ${CMAKE_COMMAND} -E make_directory ${_gz_dir}
                     COMMAND gzip -9n -c ${source} > ${_gz} DEPENDS ${source} VERBATIM)
  target_sources(quorvane_gzipped PRIVATE ${_gz})
  install(FILES ${_gz} DESTINATION ${destination})
endfunction()
# Each page in English and in Japanese, into its manual section.
foreach(_page IN LISTS _pages)
  quorvane_install_gzipped(${_data}/man/${_page} ${CMAKE_INSTALL_MANDIR}/man1)
  quorvane_install_gzipped(${_data}/man/ja/${_page} ${CMAKE_INSTALL_MANDIR}/ja/man1)
endforeach()
quorvane_install_gzipped(${_data}/changelog ${_docdir})

# quorvane-cli's shell completions, where each shell looks for them.
install(FILES ${_data}/completion/quorvane-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quorvane-cli)
install(FILES ${_data}/completion/_quorvane-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${_data}/completion/quorvane-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The machine-readable copyright file, with the licence text from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(_holder "")
set(_text "")
foreach(_line IN LISTS _licence)
  if(_line MATCHES "^Copyright \\(c\\) (.*)$")
    set(_holder ${CMAKE_MATCH_1})
  elseif(_holder STREQUAL "")
    continue()  # the title above the copyright line
  elseif(_line STREQUAL "")
    string(APPEND _text " .\n")
  else()
    string(APPEND _text " ${_line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" _text "${_text}")
file(WRITE ${_out}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quorvane
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}

Files: *
Copyright: ${_holder}
License: Expat

License: Expat
${_text}")
install(FILES ${_out}/copyright DESTINATION ${_docdir})

# The archive members' dates: the build's own date, unless SOURCE_DATE_EPOCH
# is set where cpack runs (CPack reads it for ar, tar and gzip).
set(CPACK_PROJECT_CONFIG_FILE ${_out}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(\"\$ENV{SOURCE_DATE_EPOCH}\" STREQUAL \"\")
  set(ENV{SOURCE_DATE_EPOCH} ${QUORVANE_SOURCE_DATE_EPOCH})
endif()
")

include(CPack)
