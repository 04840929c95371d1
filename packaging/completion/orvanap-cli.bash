# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for orvanap-cli                          -*- shell-script -*-

_orvanap_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    # Global options may also follow the command; upgrade's --tftp-port is among them.
    local global_opts="-h --help --version --port --tftp-port --discovery-address --interface --json
        --password-file --no-journal --journal-keep"
    local commands="discover show set wep mac passwd reset defaults backup restore
        upgrade apply history diff undo"
    # Options that take the next word as their value.
    local value_opts="--port|--tftp-port|--discovery-address|--interface|--password-file|--polls|\
--name|--ssid|--channel|--rts|--ip|--mask|--gateway|--dhcp|--ssid-broadcast|\
--passphrase-file|--keys-file|--default-key|--new-password-file|--inventory|--jobs|--password-map|\
--image|--journal-keep|--journal"
    # What every command on access points takes to run on several at once.
    local fleet_opts="--all --inventory --failed-only --jobs --password-map"

    case $prev in
        --password-file | --passphrase-file | --keys-file | --new-password-file | --inventory | \
            --password-map | --image)
            _filedir
            return
            ;;
        --interface)
            COMPREPLY=($(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur"))
            return
            ;;
        --dhcp | --ssid-broadcast)
            COMPREPLY=($(compgen -W "on off" -- "$cur"))
            return
            ;;
        --port | --tftp-port | --discovery-address | --polls | --name | --ssid | \
            --channel | --rts | --ip | --mask | --gateway | --default-key | --jobs | \
            --journal-keep | --journal)
            return
            ;;
    esac
    $split && return

    # The command, and the arguments after it: every word that is neither an option
    # nor an option's value.
    local command="" i listed=""
    local -a args=()
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == --all || ${words[i]} == --inventory* ]] && listed=1
        if [[ ${words[i]} == -* ]]; then
            [[ ${words[i]} != *=* && ${words[i]} == @($value_opts) ]] && ((i++))
        elif [[ -z $command ]]; then
            command=${words[i]}
        else
            args+=("${words[i]}")
        fi
    done

    local command_opts=""
    case $command in
        discover) command_opts="--polls" ;;
        show) command_opts="--image" ;;
        set)
            command_opts="--name --ssid --channel --rts --ip --mask --gateway --dhcp
                --ssid-broadcast"
            ;;
        wep) command_opts="--passphrase-file --keys-file --default-key" ;;
        mac | defaults | restore | apply) command_opts="-y --yes" ;;
        passwd) command_opts="--new-password-file" ;;
        upgrade) command_opts="--allow-downgrade --force" ;;
        diff) command_opts="--journal" ;;
        undo) command_opts="-y --yes --journal --partial" ;;
    esac
    # Every write takes --dry-run.
    case $command in
        set | wep | mac | passwd | restore | defaults | upgrade | undo | apply)
            command_opts="$command_opts --dry-run"
            ;;
    esac
    case $command in
        show | set | wep | mac | passwd | reset | defaults | backup | restore | upgrade | apply)
            command_opts="$command_opts $fleet_opts"
            # --all and --inventory stand in for the addresses.
            if [[ -n $listed && $command == apply ]]; then
                args+=(ADDR)
            elif [[ -n $listed ]]; then
                args=(ADDR "${args[@]}")
            fi
            ;;
    esac

    # Before the command, --dry-run stands for the write that follows.
    [[ -z $command ]] && command_opts="--dry-run"
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$global_opts $command_opts" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    # args[0] is the access point's address, which has no completion (apply's is args[1]).
    local n=${#args[@]}
    case $command in
        apply)
            ((n == 0)) && _filedir
            ;;
        diff)
            ((n == 1)) && _filedir
            ;;
        wep)
            ((n == 1)) && COMPREPLY=($(compgen -W "off 64 128" -- "$cur"))
            ;;
        mac)
            if ((n == 1)); then
                COMPREPLY=($(compgen -W "list filter add remove import clear" -- "$cur"))
            elif ((n == 2)) && [[ ${args[1]} == filter ]]; then
                COMPREPLY=($(compgen -W "on off" -- "$cur"))
            elif ((n == 2)) && [[ ${args[1]} == import ]]; then
                _filedir
            fi
            ;;
        backup | restore)
            ((n == 1)) && _filedir
            ;;
        upgrade)
            ((n == 1)) && _filedir
            ;;
    esac
} &&
    complete -F _orvanap_cli orvanap-cli

# ex: filetype=sh
