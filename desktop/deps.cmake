# The program creates the engine through its registration, never by linking
# it; building the engine library first keeps a program (or test) that has
# just been built able to create it.
if(TARGET ZUQAi)
  add_dependencies(vexadesk_lib ZUQAi)
endif()

# libcurl carries the main window's Internet Transfer control.
find_package(CURL REQUIRED)
target_link_libraries(vexadesk_lib PUBLIC CURL::libcurl)

# link-grammar tests the sentences the RAD Ezu generates.
find_library(VEXA_LINK_GRAMMAR link-grammar REQUIRED)
target_link_libraries(vexadesk_lib PUBLIC ${VEXA_LINK_GRAMMAR})

# The media player shows video through Qt Multimedia's widget.
find_package(Qt6 REQUIRED COMPONENTS MultimediaWidgets)
target_link_libraries(vexadesk_lib PUBLIC Qt6::MultimediaWidgets)

# vmime reads the received mails (MIME parts, charsets, headers).
find_library(VEXA_VMIME vmime REQUIRED)
target_link_libraries(vexadesk_lib PUBLIC ${VEXA_VMIME})
