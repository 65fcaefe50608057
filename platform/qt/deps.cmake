# espeak-ng synthesizes the speech layer's voices.
target_link_libraries(vexaqt PUBLIC espeak-ng)
