# fish completion for tavelo

set -l commands capture edit style text help
set -l colors blue purple red indigo orange white yellow green mint teal pink cyan brown black

complete -c tavelo -f
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a capture -d 'Take a screenshot'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a edit -d 'Open a picture in the editor'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a style -d 'Style a screenshot headless'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a text -d 'Print the text in a picture'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a help -d 'List the commands'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c tavelo -s h -l help -d 'Show help'

complete -c tavelo -n '__fish_seen_subcommand_from capture' -a edit -d 'The primary screen, then the editor'
complete -c tavelo -n '__fish_seen_subcommand_from capture' -a clipboard -d 'The primary screen, to the clipboard'
complete -c tavelo -n '__fish_seen_subcommand_from capture' -a area -d 'An area you pick, then the editor'
complete -c tavelo -n '__fish_seen_subcommand_from capture' -a text -d 'The text of an area you pick'

complete -c tavelo -n '__fish_seen_subcommand_from edit text style' -F

set -l style '__fish_seen_subcommand_from style'
complete -c tavelo -n $style -s o -l output -r -F -d 'Where to write the PNG'
complete -c tavelo -n $style -l padding -x -d 'Margin left and right of the inset band'
complete -c tavelo -n $style -l vertical-padding -x -d 'Margin above and below the inset band'
complete -c tavelo -n $style -l inset-width -x -d 'Width of the band around the screenshot'
complete -c tavelo -n $style -l corner-radius -x -d 'Corner radius of the card and the inset frame'
complete -c tavelo -n $style -l shadow-blur -x -d 'Blur radius of the drop shadow'
complete -c tavelo -n $style -l shadow-offset -x -d 'Offset of the drop shadow (X,Y; Y up)'
complete -c tavelo -n $style -l start -x -a "$colors" -d 'First colour of the linear gradient'
complete -c tavelo -n $style -l end -x -a "$colors" -d 'Second colour of the linear gradient'
complete -c tavelo -n $style -l angle -x -d 'Direction of the gradient in degrees'
complete -c tavelo -n $style -l mesh -d 'Use the 3 x 3 mesh gradient'
complete -c tavelo -n $style -l mesh-colors -x -d 'The nine mesh colours, row by row'
complete -c tavelo -n $style -l preset -x -a "Ocean Sunset Forest Midnight 'Flower Field' 'Sunrise Bliss' 'Forest Morning'" -d 'Apply a gradient preset'
complete -c tavelo -n $style -l blur -d 'Use a blurred copy of the screenshot as background'
complete -c tavelo -n $style -l blur-radius -x -d 'Standard deviation of the background blur'
complete -c tavelo -n $style -l background-color -x -a "$colors" -d 'Put the screenshot on one colour'
complete -c tavelo -n $style -l background-image -r -F -d 'Put the screenshot on a picture'
complete -c tavelo -n $style -l background-fit -d 'Fit the picture inside the canvas'
complete -c tavelo -n $style -l background-blur -x -d 'Standard deviation of a blur over the picture'
complete -c tavelo -n $style -l transparent -d 'No background, only the card and its shadow'
complete -c tavelo -n $style -l noise -x -d 'Grain over the background, 0 to 100 percent'
complete -c tavelo -n $style -l inset -d 'Show the inset border'
complete -c tavelo -n $style -l inset-color -x -a "$colors" -d 'Colour of the inset border'
complete -c tavelo -n $style -l watermark -d 'Add the "Made With Tavelo" label'
complete -c tavelo -n $style -l redact -d 'Cover lines holding sensitive text'
complete -c tavelo -n $style -l redact-box -x -d 'Cover this area as well (X,Y,W,H)'
complete -c tavelo -n $style -l redaction-color -x -a "$colors" -d 'Colour of the boxes'
complete -c tavelo -n $style -l overwrite -d 'Let the output be the input file itself'
complete -c tavelo -n $style -l json -d 'Print the canvas and screenshot geometry'
