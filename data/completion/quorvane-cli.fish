# fish completion for quorvane-cli.
complete -c quorvane-cli -f
complete -c quorvane-cli -s c -l classes -x -a 'uln ul 123 uln123' -d 'character classes to use'
complete -c quorvane-cli -s a -l add -x -d 'characters to use more often (at most 17)'
complete -c quorvane-cli -s f -l frequency -x -a '(seq 1 16)' -d 'how many times the addition goes in'
complete -c quorvane-cli -s x -l exclude -x -d 'characters never to use (at most 17)'
complete -c quorvane-cli -s l -l length -x -a '8 14 16 20 24 32 40 64 128' -d 'characters per password'
complete -c quorvane-cli -s n -l count -x -d 'passwords to make'
complete -c quorvane-cli -l entropy -d 'write the strength in bits to standard error'
complete -c quorvane-cli -s h -l help -d 'display the help and exit'
complete -c quorvane-cli -s V -l version -d 'output version information and exit'
