# Read by cpack for each package it makes.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_TARNWICK_UPDATE_FEED_URL STREQUAL "")
    message(FATAL_ERROR "A Debian package updates through the package manager: configure it "
        "with an empty TARNWICK_UPDATE_FEED_URL.")
endif()
