# The Debian packages, made by `cpack -G DEB` in the build folder:
#   tikko-timer       the program, voxlet-say, the desktop entry, icons, AppStream data, manuals
#   tikko-timer-data  the voices, the city database, the sounds and the manual (architecture all:
#                     some 21 MB that are the same on every architecture, so one copy serves all)
#   libvoxlet1        the speech engine's shared library
#   libvoxlet-dev     its header, the .so link, voxlet.pc and the CMake package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tikko-timer)
set(CPACK_PACKAGE_VENDOR "TikkoTimer developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs with DESTDIR, so the install scripts see the real prefix (voxlet.pc names it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data library development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TikkoTimer developers <dev@tikkotimer.invalid>")
set(CPACK_DEBIAN_PACKAGE_SOURCE tikko-timer)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are computed by dpkg-shlibdeps; our own library is found in the program
# folder and named by hand below, as no installed package describes it yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${TIKKO_BIN_DIR}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Debug information stays in the build; the packages carry stripped binaries.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(same_version "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tikko-timer)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
# The Qt plugins loaded at run time are named, as nothing links to them; qt6-translations-l10n
# gives Qt's own buttons and dialogs in Chinese.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libvoxlet1 ${same_version}, \
tikko-timer-data ${same_version}, qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS fonts-wqy-microhei)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "desktop clocks that speak the time and remind you
TikkoTimer (Tikko定时提醒) is a Chinese-language clock and reminder utility for
the Linux desktop. One narrow window shows analogue clock faces for your own
time zone and any number of cities, and speaks the time in Mandarin on the
hour and half hour.

It runs scheduled reminders, shutdowns and program starts, and offers a
stopwatch, a countdown, a world time list, a boss key that hides it at once
and a tray icon. The command voxlet-say reads any Chinese text aloud.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME tikko-timer-data)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DESCRIPTION "voices and data of the TikkoTimer desktop clocks
This package holds the architecture-independent data of TikkoTimer: the
three Mandarin voices read by the speech engine voxlet (male and female from
human recordings, and a synthetic one), the city and time zone database, the
reminder sounds and the manual.")

set(voxlet_description "voxlet reads Chinese text (GBK) aloud in Mandarin by playing recorded
syllables from its voice files, through a small C interface any program can
call. It plays through ALSA, or writes the sounds into files instead.
")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libvoxlet1)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS tikko-timer-data)
# ldconfig runs through its trigger; the symbols file lets programs built against the library
# depend on the version that brought the symbols they use.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/data/package/libvoxlet1/symbols"
    "${CMAKE_SOURCE_DIR}/data/package/libvoxlet1/triggers")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "speech engine that reads Chinese text aloud (library)
${voxlet_description}
This package holds the shared library; the voices come with tikko-timer-data.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvoxlet-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libvoxlet1 ${same_version}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "speech engine that reads Chinese text aloud (development files)
${voxlet_description}
This package holds what programs need to build against voxlet: the header
voxlet/voxlet.h, the pkg-config file voxlet.pc and the CMake package
(find_package(voxlet) gives the target voxlet::voxlet).")

# CPack writes maintainer scripts that call ldconfig for every library; the trigger above does
# that job, so they are taken out of the library's package.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/data/package/DropLdconfigScripts.cmake")
include(CPack)
