# The working folder's preparation on Windows, its unit suite run under Wine in the build and
# the fresh prefix of mk/windows-files.mk. One case needs a portable copy in a folder that takes
# no new files, which nothing makes for root but a read-only mount: the copy is made here, and
# the Wine server, which opens every file for the Wine programs, is started in a mount namespace
# of its own where that folder is bound read-only. The namespace goes with the server at the
# end, pass or fail. Without the rights to make one (not root) that case says it was skipped.

WINPLACE_READ_ONLY := $(CURDIR)/$(WINFILES)/portable-read-only
WINPLACE_COPY := $(WINPLACE_READ_ONLY)/Figuretas
WINPLACE_WITH_SERVER := trap '$(WINFILES_WINE) wineserver -k; $(WINFILES_WINE) wineserver -w' EXIT; \
    if [ "$$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then \
        unshare -m --propagation private sh -c 'mount --bind -o ro "$(WINPLACE_READ_ONLY)" "$(WINPLACE_READ_ONLY)" && \
            exec $(WINFILES_WINE) wineserver -p' && export FIGURETAS_READ_ONLY_COPY='Z:$(WINPLACE_COPY)'; \
    else $(WINFILES_WINE) wineserver -p; fi && $(WINFILES_WINE) wineboot >/dev/null 2>&1 &&

.PHONY: test-windows-place
test-windows-place: windows-files-build ## build for Windows and run the working folder's suite under Wine
	rm -rf $(WINPLACE_READ_ONLY)
	mkdir -p $(WINPLACE_COPY)/bases
	printf 'Figuretas portátil.\r\n' >$(WINPLACE_COPY)/PORTABLE.txt
	cp data/bases/blanco.bmp data/bases/CLICK.WAV $(WINPLACE_COPY)/bases/
	$(WINPLACE_WITH_SERVER) $(WINFILES_WINE) ctest --test-dir $(WINFILES_BUILD)/tests/unit/place \
	    --output-on-failure --timeout 300 -j2
