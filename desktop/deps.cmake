# espeak-ng speaks for the main window until the speech layer of platform/qt
# carries the voices.
target_link_libraries(vexadesk_lib PUBLIC espeak-ng)
