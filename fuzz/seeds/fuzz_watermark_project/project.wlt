[Count]
Count=2

[Item0]
Type=1
WatermarkID={a}
Text=#F1 (c) 2026
Font=Sans
Opacity=80

[Item1]
Type=0
WatermarkID={b}
SrcFile=/p/logo.png

[Resize]
Width=800
Height=600
