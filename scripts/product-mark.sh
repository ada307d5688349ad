# The product mark, shared by the scripts that draw it (sourced, not run): an orange disc with a dark peak
# over a white block. Needs IM (the ImageMagick convert tool), ORANGE and DARKER set by the caller.

mark() { # size output
    local s=$1 c=$(( $1 / 2 )) r=$(( $1 / 2 - 2 ))
    $IM -size "${s}x${s}" xc:none -fill "$ORANGE" -draw "circle $c,$c $c,$(( c - r ))" \
        -fill "$DARKER" -draw "polygon $(( s * 26 / 100 )),$(( s * 62 / 100 )) $c,$(( s * 20 / 100 )) $(( s * 74 / 100 )),$(( s * 62 / 100 ))" \
        -fill white -draw "rectangle $(( s * 43 / 100 )),$(( s * 62 / 100 )) $(( s * 57 / 100 )),$(( s * 78 / 100 ))" \
        "$2"
}
