SkinTexture=Skin.jpg
REyeTexture=Eye.jpg
LEyeTexture=Eye.jpg
MouthTexture=Mouth.jpg
TongueTexture=Tongue.jpg
UTeethTexture=Teeth.jpg
LTeethTexture=Teeth.jpg
ModelFile=B1
