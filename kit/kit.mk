# Building a C program for the board into its ROM set. A project's Makefile
# sets what it wants to change and includes this file:
#
#     NAME = mygame
#     include $(KIT)/kit.mk
#
# `make` builds $(BUILD)/$(NAME)/ (the nine ROM files), $(BUILD)/$(NAME).zip
# and, for debugging, $(BUILD)/$(NAME).cdb, .noi and .labels (the
# debugger's --labels); `make run` opens the set in kelvoran with its C
# records for the debugger (F9), reloading it whenever `make` builds it anew;
# `make clean` removes $(BUILD).

KIT_DIR := $(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST))))

NAME       ?= game
BUILD      ?= build
SOURCES    ?= $(wildcard *.c)
HEADERS    ?= $(wildcard *.h)
ART        ?= art
TILES      ?= $(wildcard $(ART)/tiles.png)
SPRITES    ?= $(wildcard $(ART)/sprites.png)
COLOURS    ?= $(wildcard $(ART)/colours.txt)
WAVEFORMS  ?= $(wildcard $(ART)/waveforms.txt)
TILE_NAMES ?= $(wildcard $(ART)/tile-names.txt)
SPRITE_NAMES ?= $(wildcard $(ART)/sprite-names.txt)

SDCC     ?= sdcc
SDAS     ?= sdasz80
SDAR     ?= sdar
ROMSET   ?= kelvoran-romset
KELVORAN ?= kelvoran

# The program from 0x0000 (the start-up code's vectors, then the code from
# CODE_LOC); the C data from the bottom of work RAM, the stack from its top.
CODE_LOC ?= 0x0100
DATA_LOC ?= 0x4800
# Work RAM the C data must leave for the stack.
STACK_BYTES ?= 256
# sdcc's own options (not CFLAGS, which the environment often sets for gcc).
SDCCFLAGS ?= --opt-code-speed
ALL_CFLAGS = -mz80 --debug -I$(KIT_DIR)/include -I$(BUILD) $(SDCCFLAGS)

OBJ         := $(BUILD)/obj
KIT_SOURCES := $(wildcard $(KIT_DIR)/lib/*.c)
KIT_ASSEMBLY := $(filter-out %/crt0.s,$(wildcard $(KIT_DIR)/lib/*.s))
KIT_OBJECTS := $(patsubst $(KIT_DIR)/lib/%.c,$(OBJ)/kit/%.rel,$(KIT_SOURCES)) \
               $(patsubst $(KIT_DIR)/lib/%.s,$(OBJ)/kit/%.rel,$(KIT_ASSEMBLY))
KIT_LIBRARY := $(OBJ)/kit/kelvoran.lib
CRT0        := $(OBJ)/kit/crt0.rel
OBJECTS     := $(patsubst %.c,$(OBJ)/%.rel,$(SOURCES))
SYMBOLS     := $(BUILD)/art.h
PROGRAM     := $(BUILD)/$(NAME).ihx
ROMS        := $(BUILD)/$(NAME)
ZIP         := $(BUILD)/$(NAME).zip
LABELS      := $(BUILD)/$(NAME).labels

ART_OPTIONS = $(if $(TILES),--tiles $(TILES)) $(if $(SPRITES),--sprites $(SPRITES)) \
              $(if $(COLOURS),--colours $(COLOURS)) $(if $(WAVEFORMS),--waveforms $(WAVEFORMS)) \
              $(if $(TILE_NAMES),--tile-names $(TILE_NAMES)) \
              $(if $(SPRITE_NAMES),--sprite-names $(SPRITE_NAMES))
ART_FILES = $(TILES) $(SPRITES) $(COLOURS) $(WAVEFORMS) $(TILE_NAMES) $(SPRITE_NAMES)

.PHONY: all run clean
all: $(ZIP) $(LABELS)

run: $(ZIP) $(LABELS)
	$(KELVORAN) $(ROMS) --window --watch --labels $(BUILD)/$(NAME).cdb

clean:
	rm -rf $(BUILD)

# The art's numbers (TILE_x, SPRITE_x, SET_x, COLOUR_x, WAVE_x) for the C files.
$(SYMBOLS): $(ART_FILES) | $(OBJ)/kit
	$(ROMSET) $(ART_OPTIONS) --symbols $@

$(OBJ)/%.rel: %.c $(HEADERS) $(KIT_DIR)/include/kelvoran.h $(SYMBOLS)
	@mkdir -p $(dir $@)
	$(SDCC) $(ALL_CFLAGS) -c $< -o $@

$(OBJ)/kit/%.rel: $(KIT_DIR)/lib/%.c $(wildcard $(KIT_DIR)/lib/*.h) $(KIT_DIR)/include/kelvoran.h | $(OBJ)/kit
	$(SDCC) $(ALL_CFLAGS) -c $< -o $@

$(OBJ)/kit/%.rel: $(KIT_DIR)/lib/%.s | $(OBJ)/kit
	$(SDAS) -plosgffwy -o $@ $<

# As a library, only the parts a program calls are linked.
$(KIT_LIBRARY): $(KIT_OBJECTS)
	rm -f $@
	$(SDAR) -rc $@ $^

$(OBJ)/kit:
	mkdir -p $@

# The start-up code first: it holds the vectors at 0x0000.
$(PROGRAM): $(CRT0) $(OBJECTS) $(KIT_LIBRARY)
	$(SDCC) -mz80 --debug --no-std-crt0 --code-loc $(CODE_LOC) --data-loc $(DATA_LOC) \
	    -o $@ $(CRT0) $(OBJECTS) $(KIT_LIBRARY)
	@sh $(KIT_DIR)/check-memory.sh $(BUILD)/$(NAME).map $(STACK_BYTES)

# For the debugger (--labels): the functions and variables by their C names.
$(LABELS): $(PROGRAM)
	sh $(KIT_DIR)/labels.sh $(BUILD)/$(NAME).noi >$@.tmp
	mv $@.tmp $@

$(ZIP): $(PROGRAM) $(ART_FILES)
	$(ROMSET) --out $(ROMS) --zip $@ --program $(PROGRAM) $(ART_OPTIONS)
