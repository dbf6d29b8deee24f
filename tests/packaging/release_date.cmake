# SPDX-License-Identifier: GPL-3.0-or-later
# The release date is the day the newest changelog entry writes, in the time
# zone it names: 23:30 at -02:00 on the 8th is still the 8th, though it is
# the 9th in UTC.
#   cmake -DSOURCE=DIR -DWORK=DIR -P release_date.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/packaging/release.cmake DESTINATION ${WORK}/packaging)
file(COPY ${SOURCE}/debian/control DESTINATION ${WORK}/debian)
file(READ ${SOURCE}/debian/changelog changelog)
string(REGEX REPLACE "  [A-Z][a-z][a-z], [^\n]*" "  Tue, 08 Dec 2026 23:30:00 -0200" changelog
       "${changelog}")
file(WRITE ${WORK}/debian/changelog "${changelog}")
include(${WORK}/packaging/release.cmake)
if(NOT TEGLOMER_RELEASE_DATE STREQUAL "2026-12-08")
  message(FATAL_ERROR "an entry of Tue, 08 Dec 2026 23:30:00 -0200 gave ${TEGLOMER_RELEASE_DATE}")
endif()
