# bash completion for tavelo
# File names are read one per line (mapfile), so a name with spaces stays one candidate;
# `compopt -o filenames` then escapes it on the command line.

_tavelo() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands='capture edit style text help --help -h --version -v'
    local colors='blue purple red indigo orange white yellow green mint teal pink cyan brown black'
    local style_options='--output -o --padding --vertical-padding --inset-width --corner-radius
        --shadow-blur --shadow-offset --start --end --angle --mesh --mesh-colors --preset --blur
        --blur-radius --inset --inset-color --watermark --redact --redact-box --crop --redaction-color
        --background-color --background-image --background-fit --background-blur --transparent
        --noise --aspect --size --align --offset --overwrite --json --output-dir --quality --document
        --help -h'
    local capture_options='--delay --path -p --raw --region --screen --help -h'

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    case ${words[1]} in
        capture)
            case $prev in
                -p | --path)
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    compopt -o filenames 2>/dev/null
                    return
                    ;;
                --delay | --region | --screen)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$capture_options" -- "$cur"))
            elif [[ $cword -eq 2 ]]; then
                COMPREPLY=($(compgen -W 'edit clipboard area text' -- "$cur"))
            fi
            ;;
        edit | text)
            if [[ $cword -eq 2 ]]; then
                if [[ $cur == -* ]]; then
                    COMPREPLY=($(compgen -W '--help' -- "$cur"))
                else
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    compopt -o filenames 2>/dev/null
                fi
            fi
            ;;
        style)
            case $prev in
                -o | --output | --background-image | --document)
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    compopt -o filenames 2>/dev/null
                    return
                    ;;
                --output-dir)
                    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
                    compopt -o filenames 2>/dev/null
                    return
                    ;;
                --start | --end | --inset-color | --redaction-color | --background-color)
                    COMPREPLY=($(compgen -W "$colors" -- "$cur"))
                    return
                    ;;
                --aspect)
                    COMPREPLY=($(compgen -W 'auto 1:1 4:5 3:2 4:3 16:9 9:16 1.91:1' -- "$cur"))
                    return
                    ;;
                --align)
                    COMPREPLY=($(compgen -W 'center top bottom left right' -- "$cur"))
                    return
                    ;;
                --preset)
                    # Names hold spaces: one per line, escaped for the command line.
                    local IFS=$'\n'
                    COMPREPLY=($(compgen -W $'Ocean\nSunset\nForest\nMidnight\nFlower Field\nSunrise Bliss\nForest Morning' -- "$cur"))
                    [[ ${#COMPREPLY[@]} -gt 0 ]] && COMPREPLY=($(printf '%q\n' "${COMPREPLY[@]}"))
                    return
                    ;;
                --padding | --vertical-padding | --inset-width | --corner-radius | --shadow-blur | \
                    --shadow-offset | --angle | --mesh-colors | --blur-radius | --redact-box | --crop | \
                    --background-blur | --noise | --size | --offset | --quality)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$style_options" -- "$cur"))
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                compopt -o filenames 2>/dev/null
            fi
            ;;
    esac
}

complete -F _tavelo tavelo
