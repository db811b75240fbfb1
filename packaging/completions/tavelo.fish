# fish completion for tavelo

set -l commands capture edit style text help
set -l colors blue purple red indigo orange white yellow green mint teal pink cyan brown black

complete -c tavelo -f
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a capture -d 'Take a screenshot'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a edit -d 'Open a picture in the editor'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a style -d 'Style a screenshot headless'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a text -d 'Print the text in a picture'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -a help -d 'List the commands'
complete -c tavelo -n "not __fish_seen_subcommand_from $commands" -s v -l version -d 'Print the version'
complete -c tavelo -s h -l help -d 'Show help'

# One capture mode, once.
set -l capture_mode '__fish_seen_subcommand_from capture; and not __fish_seen_subcommand_from edit clipboard area text'
complete -c tavelo -n "$capture_mode" -a edit -d 'The primary screen, then the editor'
complete -c tavelo -n "$capture_mode" -a clipboard -d 'The primary screen, to the clipboard'
complete -c tavelo -n "$capture_mode" -a area -d 'An area you pick, then the editor'
complete -c tavelo -n "$capture_mode" -a text -d 'The text of an area you pick'

set -l capture '__fish_seen_subcommand_from capture'
complete -c tavelo -n $capture -l delay -x -d 'Wait this many seconds first'
complete -c tavelo -n $capture -s p -l path -r -F -d 'Save the styled screenshot here, no editor'
complete -c tavelo -n $capture -l raw -d 'Write the capture as PNG to standard output'
complete -c tavelo -n $capture -l region -x -d 'Take this rectangle (X,Y,W,H)'
complete -c tavelo -n $capture -l screen -x -d 'Take screen N (0: the primary one)'

# Files after edit, text and style as commands; not after `capture edit` or `capture text`,
# where the same words are capture modes.
complete -c tavelo -n '__fish_seen_subcommand_from edit text style; and not __fish_seen_subcommand_from capture' -F

set -l style '__fish_seen_subcommand_from style'
complete -c tavelo -n $style -s o -l output -r -F -d 'Where to write the picture (.png, .jpg, .webp)'
complete -c tavelo -n $style -l output-dir -x -a '(__fish_complete_directories)' -d 'Style every input into this folder'
complete -c tavelo -n $style -l quality -x -d 'JPEG and WebP quality (0 to 100)'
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
complete -c tavelo -n $style -l aspect -x -a 'auto 1:1 4:5 3:2 4:3 16:9 9:16 1.91:1' -d 'Shape of the canvas'
complete -c tavelo -n $style -l size -x -d 'Scale the whole picture to WxH pixels'
complete -c tavelo -n $style -l align -x -a 'center top bottom left right' -d 'Where the screenshot sits'
complete -c tavelo -n $style -l offset -x -d 'Move the screenshot (X,Y; Y down)'
complete -c tavelo -n $style -l inset -d 'Show the inset border'
complete -c tavelo -n $style -l inset-color -x -a "$colors" -d 'Colour of the inset border'
complete -c tavelo -n $style -l watermark -d 'Add the "Made With Tavelo" label'
complete -c tavelo -n $style -l redact -d 'Cover lines holding sensitive text'
complete -c tavelo -n $style -l redact-box -x -d 'Cover this area as well (X,Y,W,H)'
complete -c tavelo -n $style -l crop -x -d 'Style only this part of the screenshot (X,Y,W,H)'
complete -c tavelo -n $style -l redaction-color -x -a "$colors" -d 'Colour of the boxes'
complete -c tavelo -n $style -l document -r -F -d 'Start from a Tavelo document or project'
complete -c tavelo -n $style -l overwrite -d 'Let the output be the input file itself'
complete -c tavelo -n $style -l json -d 'Print the canvas and screenshot geometry'
