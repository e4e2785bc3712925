# The working folder's preparation on Windows, its unit suite run under Wine in the build and
# the fresh prefix of mk/windows-files.mk. Two cases need what nothing makes for root but a
# mount, a portable copy on a read-only place and a Pictures folder on another disk:
# tests/unit/place/windows/with-own-mounts runs the Wine server and the suite in a mount
# namespace of their own that has both, gone when they end, pass or fail.

WINPLACE_READ_ONLY := $(CURDIR)/$(WINFILES)/portable-read-only
WINPLACE_OTHER_DISK := $(CURDIR)/$(WINFILES)/other-disk
WINPLACE_COPY := $(WINPLACE_READ_ONLY)/Figuretas

.PHONY: test-windows-place
test-windows-place: windows-files-build ## build for Windows and run the working folder's suite under Wine
	rm -rf $(WINPLACE_READ_ONLY) $(WINPLACE_OTHER_DISK)
	mkdir -p $(WINPLACE_COPY)/bases $(WINPLACE_OTHER_DISK)
	printf 'Figuretas portátil.\r\n' >$(WINPLACE_COPY)/PORTABLE.txt
	cp data/bases/blanco.bmp data/bases/CLICK.WAV $(WINPLACE_COPY)/bases/
	sh tests/unit/place/windows/with-own-mounts $(WINPLACE_READ_ONLY) $(WINPLACE_OTHER_DISK) \
	    $(WINFILES_WINE) sh -c 'trap "wineserver -k; wineserver -w" EXIT; \
	        wineserver -p && wineboot >/dev/null 2>&1 && \
	        ctest --test-dir $(WINFILES_BUILD)/tests/unit/place --output-on-failure --timeout 300 -j2'
