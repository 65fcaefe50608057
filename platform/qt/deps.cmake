# espeak-ng synthesizes the speech layer's voices.
target_link_libraries(vexaqt_core PUBLIC espeak-ng)

# The 3D kit reads its models with assimp and does its matrix work with glm
# (header-only).
find_package(assimp REQUIRED)
target_link_libraries(vexaqt PUBLIC assimp::assimp)
