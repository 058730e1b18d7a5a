# Read by cpack before it packs: a Debian package belongs under /usr, and the ufw profile's
# place in /etc follows from the prefix the build was configured with.
if(NOT CPACK_NIMBRAX_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "Debian packages install under /usr: configure with "
                      "-DCMAKE_INSTALL_PREFIX=/usr (now ${CPACK_NIMBRAX_INSTALL_PREFIX})")
endif()
