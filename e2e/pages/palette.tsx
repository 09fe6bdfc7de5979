// Mounts the tileset palette; every block it picks is reported as "block".
import { useState } from "react";
import { TilesetPalette, type TileBlock, type TilesetPaletteProps } from "../../ui/map";
import { defineTestPage } from "./lib/testPage";

type Props = Omit<TilesetPaletteProps, "onSelectBlock">;

function Palette({ props, report }: { props: Props; report: (what: string, value: unknown) => void }) {
  const [block, setBlock] = useState<TileBlock | null | undefined>(props.selectedBlock);
  return (
    <div style={{ width: 272, height: 800 }}>
      <TilesetPalette
        {...props}
        selectedBlock={block}
        onSelectBlock={(next) => {
          setBlock(next);
          report("block", next);
        }}
      />
    </div>
  );
}

defineTestPage<Props>((props, report) => <Palette props={props} report={report} />);
